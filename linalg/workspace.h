// linalg/workspace.h
// Work memory kept between calls: a fresh page costs tens of microseconds to fault in here.
#ifndef VQ_LINALG_WORKSPACE_H
#define VQ_LINALG_WORKSPACE_H

#include <complex>
#include <cstddef>
#include <valarray>

namespace qoLinalg {

// Uses that are alive at the same time take different slots.
enum EnmWorkSlot { kWorkCopy, kWorkPanel, kWorkRest, kWorkSolve, kWorkPack, kWorkSlots };

// At least sztBytesAg bytes, 64-byte aligned, holding whatever the last use left; the thread
// keeps the block until it ends. Large blocks are asked for on huge pages.
void* workBytes(int inSlotAg, size_t sztBytesAg);

template <class T>
T* workArray(int inSlotAg, size_t sztCountAg) {
    return static_cast<T*>(workBytes(inSlotAg, sztCountAg * sizeof(T)));
}

// A decomposition's own arrays come from a few spares that earlier ones left, so that a run
// of equal-sized inverses does not fault in three fresh matrices each time. takeArray leaves
// rVlrAg with sztSizeAg elements equal to the fill value, takeCopy equal to crVlrSourceAg;
// either writes each element once.
void takeArray(std::valarray<double>& rVlrAg, size_t sztSizeAg, double dbFillAg);
void takeArray(std::valarray<std::complex<double>>& rVlrAg, size_t sztSizeAg, const std::complex<double>& crFillAg);
void takeCopy(std::valarray<double>& rVlrAg, const std::valarray<double>& crVlrSourceAg);
void takeCopy(std::valarray<std::complex<double>>& rVlrAg, const std::valarray<std::complex<double>>& crVlrSourceAg);
void giveArray(std::valarray<double>& rVlrAg);
void giveArray(std::valarray<std::complex<double>>& rVlrAg);

}  // namespace qoLinalg

#endif
