// The whole public interface of libkelvara.
#pragma once

#include <kelvara/Crc.h>
#include <kelvara/KelvaraLib.h>
#include <kelvara/AbstractObject.h>
#include <kelvara/LineObject.h>
#include <kelvara/CircleObject.h>
#include <kelvara/AngleObject.h>
#include <kelvara/UnitManager.h>
#include <kelvara/SupportManager.h>
