/*
 * Keeps the single table of layout kinds in paint order and hands it out as a span; separators
 * load and paint first, text last over everything else.
 */
#include "forms/LayoutKinds.h"

#include "forms/AcordFormText.h"
#include "forms/LayoutGraphics.h"
#include "forms/LayoutItems.h"
#include "forms/TextItems.h"

namespace {

// In paint order.
constexpr TLayoutKindRow kKinds[] = {
    LayoutKind<TSeperatorItems, TAcordFormSeperator>("seperator"),
    LayoutKind<TImageItems, TAcordFormImage>("image"),
    LayoutKind<TUserImageItems, TAcordFormUserImage>("userimage"),
    LayoutKind<TShadeItems, TAcordFormShade>("shade"),
    LayoutKind<TBoxItems, TAcordFormBox>("box"),
    LayoutKind<TTextItems, TAcordFormText>("text"),
};

} // namespace

std::span<const TLayoutKindRow> LayoutKinds()
{
  return kKinds;
}
