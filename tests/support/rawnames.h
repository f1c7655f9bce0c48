#pragma once
// Files by raw names, in the bytes the file system holds them (names QFile and QDir cannot spell).
#include <QByteArray>

// Writes `contents` to the file of the raw name `path`, making its folders when missing.
bool writeRaw(const QByteArray& path, const QByteArray& contents);

// Removes what is below `root`, names QDir cannot spell included.
void removeBelow(const QByteArray& root);
