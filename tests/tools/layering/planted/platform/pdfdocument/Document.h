#pragma once
#include "platform/pdfprotocol/Message.h"
#include <qpdf/QPDF.hh>
