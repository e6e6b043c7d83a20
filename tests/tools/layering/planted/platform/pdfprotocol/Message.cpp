#include "platform/pdfprotocol/Message.h"
#include <QByteArray>
