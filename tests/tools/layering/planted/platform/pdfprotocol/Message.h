#pragma once
#include "platform/Text.h"
#include <string>
