// The image source the harnesses that read rasters through the application share: one for the
// process, over a program folder in the harness's own folder that knows the raster print type.
#pragma once

#include "app/core/ImageSourceLease.h"
#include "fuzz/FuzzInput.h"
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RdvFile.h"

#include <filesystem>
#include <string>

namespace fuzz {

inline zira::ImageSourceLease &ImageSource() {
    static zira::ImageSourceLease *lease = [] {
        const std::string program = Folder() + "/program";
        const std::string rip = program + "/Driver/RIP/";
        std::filesystem::create_directories(rip);
        qelt::WriteRasterPrintType(rip);
        auto *source = new CImgDataSrc;
        source->Init(program.c_str());
        return new zira::ImageSourceLease(source);
    }();
    return *lease;
}

} // namespace fuzz
