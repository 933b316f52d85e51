// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

// Whether Qt, reading this INI file, would decode any value with QDataStream ("@Variant(…)",
// "@DateTime(…)"): a forged length has it reserve gigabytes, a forged type number makes it build
// any type. This program never writes such a value; a file that may hold one is not handed to
// QSettings.
bool maySerialize(QByteArrayView file);
