/*
 * Prepares the process before any input or output, then cycles until EXITPROCESS.
 */
#include "driver/driver.h"
#include "platform/platform.h"

int main() {
  STARTPLATFORM();
  ENGINE();
}
