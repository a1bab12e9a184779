// The whole public interface of libkelvara.
#pragma once

#include <kelvara/Crc.h>
#include <kelvara/KelvaraLib.h>
