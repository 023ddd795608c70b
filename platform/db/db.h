#pragma once
// The whole database layer: include this one header.
#include "platform/db/database.h"
