#pragma once
#include "platform/pdfprotocol/Message.h"
#include <QString>
