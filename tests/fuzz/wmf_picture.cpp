// Random bytes into the WMF decoder (MetafileFuzz.h).
#include "MetafileFuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fenrik::fuzz::MakeApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fenrik::fuzz::DrawMetafile(fenrik::WmfDecoder(), data, size);
}
