#pragma once

// What a video package must meet to be uploaded, as the upload tips show it.
inline constexpr char kVideoRequirement[] =
    "\n上传要求:\n1、支持视频格式为 mp4,编码格式为 H.264，单个视频大小不超过50MB;\n"
    "2、视频分辨率不低于352像素*388像素（即CIF），最大不超过3264像素*2448像素（即800W);\n"
    "3、视频长度建议不超过15s，但不能少于0.5s，请优先使用视频剪辑工具对原始视频进行截取;\n"
    "4、压缩包上传，压缩包格式为zip，大小不超过5GB。\n";
