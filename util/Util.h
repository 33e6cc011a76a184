#pragma once
// Every topic of the library's static utilities, namespace Util: include the topic's own
// header where only that topic is used.
#include "util/UtilCore.h"
#include "util/UtilDevice.h"
#include "util/UtilDocument.h"
#include "util/UtilHttp.h"
#include "util/UtilSequence.h"
#include "util/UtilSprite.h"
#include "util/UtilText.h"
#include "util/UtilTime.h"
