// game/common: small enumerations shared by the menu screens.
#pragma once

class EnumClass {
public:
    enum class CameraType { MenuCamera = 0, GarageCamera = 1 };
};
