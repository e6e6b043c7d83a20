/*
 * Reports the process confined without changing it, always returning true.
 */
#include "platform/PdfJobConfine.h"

namespace dxp {

bool PdfJobConfine()
{
  return true;
}

} // namespace dxp
