#include "platform/pdfdocument/Document.h"
#include "platform/canvas/Canvas.h"
#include "platform/pdfform/Form.h"
