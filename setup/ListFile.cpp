/*
 * Converts list-file lines between stored and plain form byte by byte, with the arithmetic done on
 * unsigned char so it wraps modulo 256.
 */
#include "ListFile.h"

#include "InstallContext.h"

std::string DecodeListLine(const std::string& stored) {
  std::string plain = stored;
  // Example: a stored byte 0x10 minus 0x35 wraps to 0xDB.
  for (char& c : plain)
    c = static_cast<char>(static_cast<unsigned char>(c) - ListFileKey);
  return plain;
}

std::string EncodeListLine(const std::string& plain) {
  std::string stored = plain;
  for (char& c : stored)
    c = static_cast<char>(static_cast<unsigned char>(c) + ListFileKey);
  return stored;
}

TStringList DecodeListLines(const TStringList& stored) {
  TStringList plain;
  for (int i = 0; i < stored.Count(); ++i) plain.Add(DecodeListLine(stored[i]));
  return plain;
}
