#include "platform/canvas/CanvasFonts.h"

#include <QFontMetricsF>
#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace dxp {

namespace {

// Size at which a face's design proportions are read: large enough that rounding does not matter.
constexpr double kDesignSize = 2048.0;
// Em of a font whose height is 0 (the device's default font size).
constexpr double kDefaultEm = 12.0;
// Ems are held within a million logical units (a thousand inches at a thousand to the inch).
constexpr double kLargestEm = 1e6;

bool SameName(const QString &a, const char *b)
{
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

size_t CanvasFonts::KeyHash::operator()(const Key &k) const noexcept
{
  return qHashMulti(0, k.name, k.height, k.style);
}

CanvasFonts &CanvasFonts::Instance()
{
  thread_local CanvasFonts fonts;
  return fonts;
}

CanvasFonts::CanvasFonts() : fReference(1, 1, QImage::Format_RGB32)
{
  // 2835 dots per metre is 72.009 dots per inch, which Qt rounds to 72.
  fReference.setDotsPerMeterX(2835);
  fReference.setDotsPerMeterY(2835);
}

QString CanvasFonts::MapFamily(const QString &windowsName)
{
  const QString name = windowsName.trimmed();
  for (const char *mono : {"Courier New", "Courier", "Liberation Mono"})
    if (SameName(name, mono))
      return QStringLiteral("Liberation Mono");
  for (const char *serif : {"Times New Roman", "Times", "Liberation Serif"})
    if (SameName(name, serif))
      return QStringLiteral("Liberation Serif");
  return QStringLiteral("Liberation Sans");
}

QFont CanvasFonts::BaseFont(const QString &family, FontStyles style)
{
  QFont f(family);
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::PreferOutline));
  f.setBold((style & fsBold) != 0);
  f.setItalic((style & fsItalic) != 0);
  f.setUnderline((style & fsUnderline) != 0);
  f.setStrikeOut((style & fsStrikeOut) != 0);
  return f;
}

const CanvasFonts::Face &CanvasFonts::FaceOf(const QString &family, FontStyles style)
{
  const QString key = family + QLatin1Char('|') + QString::number(style & (fsBold | fsItalic));
  auto it = fFaces.find(key);
  if (it != fFaces.end())
    return it->second;
  QFont f = BaseFont(family, style & (fsBold | fsItalic));
  f.setPointSizeF(kDesignSize);
  const QFontMetricsF m(f, &fReference);
  Face face;
  if (m.ascent() > 0 && m.descent() >= 0) {
    face.ascentPerEm = m.ascent() / kDesignSize;
    face.descentPerEm = m.descent() / kDesignSize;
    face.leadingPerEm = std::max(0.0, m.leading()) / kDesignSize;
    face.underlinePerEm = m.underlinePos() / kDesignSize;
    face.strikeOutPerEm = m.strikeOutPos() / kDesignSize;
    face.lineWidthPerEm = m.lineWidth() / kDesignSize;
  }
  return fFaces.emplace(key, face).first->second;
}

// Fonts are resolved once per name, height and style: consecutive calls mostly ask for the same one.
CanvasFonts::Resolved &CanvasFonts::Resolve(const CanvasFont &font)
{
  if (fLast && fLastKey->height == font.Height && fLastKey->style == font.Style &&
      fLastKey->name == font.Name)
    return *fLast;
  Key key{font.Name, font.Height, font.Style};
  auto it = fResolved.find(key);
  if (it == fResolved.end()) {
    const QString family = MapFamily(font.Name);
    const Face &face = FaceOf(family, font.Style);
    Resolved r;
    if (font.Height < 0)
      r.em = -double(font.Height);
    else if (font.Height == 0)
      r.em = kDefaultEm;
    else
      r.em = font.Height / (face.ascentPerEm + face.descentPerEm);
    r.em = std::min(r.em, kLargestEm);
    r.metrics = Metrics{face.ascentPerEm * r.em,    face.descentPerEm * r.em,   face.leadingPerEm * r.em,
                        face.underlinePerEm * r.em, face.strikeOutPerEm * r.em, face.lineWidthPerEm * r.em};
    r.base = BaseFont(family, font.Style & (fsBold | fsItalic));
    QFont measuring = BaseFont(family, font.Style & (fsBold | fsItalic));
    measuring.setPointSizeF(std::max(r.em, 0.01));
    r.measure = std::make_unique<QFontMetricsF>(measuring, &fReference);
    it = fResolved.emplace(std::move(key), std::move(r)).first;
  }
  fLastKey = &it->first;
  fLast = &it->second;
  return it->second;
}

double CanvasFonts::EmOf(const CanvasFont &font)
{
  return Resolve(font).em;
}

CanvasFonts::Metrics CanvasFonts::MetricsOf(const CanvasFont &font)
{
  return Resolve(font).metrics;
}

// Characters whose advances simply add up: without kerning and shaping, every character of the
// Latin, Greek and Cyrillic blocks and of the punctuation and currency blocks stands for one glyph.
static bool AddsUp(const QString &text)
{
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const bool simple =
        (u >= 0x20 && u < 0x0300) || (u >= 0x0370 && u < 0x0483) || (u >= 0x2000 && u < 0x20D0);
    if (!simple)
      return false;
  }
  return true;
}

double CanvasFonts::Advance(const CanvasFont &font, const QString &text)
{
  if (text.isEmpty())
    return 0;
  Resolved &r = Resolve(font);
  if (!AddsUp(text))
    return r.measure->horizontalAdvance(text);
  double width = 0;
  for (const QChar c : text) {
    auto it = r.advances.constFind(c.unicode());
    if (it == r.advances.constEnd())
      it = r.advances.insert(c.unicode(), r.measure->horizontalAdvance(c));
    width += *it;
  }
  return width;
}

const QStaticText &CanvasFonts::Drawing::StaticText(const QString &text)
{
  // A form has a few thousand texts; a cache that grows past that is started again.
  constexpr qsizetype kMostTexts = 8192;
  auto it = fTexts.constFind(text);
  if (it != fTexts.constEnd())
    return *it;
  if (fTexts.size() >= kMostTexts)
    fTexts.clear();
  QStaticText st(text);
  st.setTextFormat(Qt::PlainText);
  st.setPerformanceHint(QStaticText::AggressiveCaching);
  return *fTexts.insert(text, st);
}

CanvasFonts::Drawing &CanvasFonts::DrawingFor(const CanvasFont &font, int deviceDpiY)
{
  Resolved &r = Resolve(font);
  auto it = r.drawing.find(deviceDpiY);
  if (it != r.drawing.end())
    return it->second;
  QFont f = r.base;
  f.setPointSizeF(std::max(r.em, 0.01) * 72.0 / std::max(deviceDpiY, 1));
  return r.drawing.emplace(deviceDpiY, Drawing(f)).first->second;
}

} // namespace dxp
