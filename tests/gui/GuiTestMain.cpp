/*
 * Test entry point: initializes GTK before Google Test, then runs every registered test.
 */
#include <gtest/gtest.h>

#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
