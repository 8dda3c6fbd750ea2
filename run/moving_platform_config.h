#pragma once
#include <vector>

#include "run/easy_type.h"

namespace hop {

/// One difficulty band of the track, chosen by score: MinScore <= score < MaxScore.
struct MovingPlatformConfig {
    int MinScore = 0;
    int MaxScore = 0;
    float CoinFrequency = 0;      ///< chance that a new tile carries a coin
    float ObstacleFrequency = 0;  ///< chance that a new tile carries an obstacle
    float MovingFrequency = 0;    ///< chance that a new tile slides sideways
    float MinMovingAmount = 0;    ///< sideways amount: x of a still tile, half-swing of a sliding one
    float MaxMovingAmount = 0;
    float MinMovingSpeed = 0;     ///< sliding speed, units per second
    float MaxMovingSpeed = 0;
    std::vector<hop::LerpType> LerpType;  ///< curves a sliding tile picks from
};

}  // namespace hop
