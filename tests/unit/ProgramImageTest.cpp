/*
 * Checks IsProgramImage on a file's first bytes: the full ELF magic and a "#!" start, even a bare
 * one, count as programs, while shell text without it, other formats, a cut-off magic, "# !" and
 * empty input do not.
 */
#include "core/payload/ProgramImage.h"

#include <gtest/gtest.h>

#include <string>

namespace velarin {
namespace {

// The ELF literals are split because "\x7fE" would otherwise be read as a single hex escape.
TEST(ProgramImage, OnlyElfImagesAndInterpreterLinesArePrograms) {
  const struct {
    std::string Head;
    bool Program;
  } cases[] = {
      {std::string("\x7f"
                   "ELF",
                   4),
       true},
      {"#!/bin/sh", true},
      {"#!", true},
      {"touch marker", false},  // a shell would run it; the kernel does not
      {"%PDF", false},
      {"MZ\x90", false},
      {std::string("\x7f"
                   "EL",
                   3),
       false},
      {"# !", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsProgramImage(c.Head), c.Program) << c.Head;
}

}  // namespace
}  // namespace velarin
