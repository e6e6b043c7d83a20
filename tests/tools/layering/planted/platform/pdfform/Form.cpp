#include "platform/pdfform/Form.h"
#include "platform/pdfdocument/Document.h"
