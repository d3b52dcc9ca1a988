# OpenCV's core and picture codecs as one imported target, Talvero::opencv,
# and its image processing on top as Talvero::opencv_imgproc. Debian's
# component packages ship neither a CMake package nor a pkg-config file, so
# the headers and libraries are looked up directly.
if(NOT TARGET Talvero::opencv)
  find_path(OPENCV_INCLUDE_DIR opencv2/imgcodecs.hpp PATH_SUFFIXES opencv4 REQUIRED)
  find_library(OPENCV_CORE_LIBRARY opencv_core REQUIRED)
  find_library(OPENCV_IMGCODECS_LIBRARY opencv_imgcodecs REQUIRED)
  add_library(Talvero::opencv INTERFACE IMPORTED GLOBAL)
  set_target_properties(Talvero::opencv PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${OPENCV_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${OPENCV_IMGCODECS_LIBRARY};${OPENCV_CORE_LIBRARY}")
endif()
if(NOT TARGET Talvero::opencv_imgproc)
  find_library(OPENCV_IMGPROC_LIBRARY opencv_imgproc REQUIRED)
  add_library(Talvero::opencv_imgproc INTERFACE IMPORTED GLOBAL)
  set_target_properties(Talvero::opencv_imgproc PROPERTIES
    INTERFACE_LINK_LIBRARIES "${OPENCV_IMGPROC_LIBRARY};Talvero::opencv")
endif()
