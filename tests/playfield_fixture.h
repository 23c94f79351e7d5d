// SPDX-License-Identifier: GPL-3.0-or-later
// A blank playfield for the rules' tests, cleared as the game clears one: all
// grass, no flags, empty lists, zero smell fields and the counters a game
// starts with; and helpers to put things on it.
#pragma once

#include "actors/entity.h"
#include "playfield/wall.h"
#include "playfield/grid.h"
#include "playfield/level.h"
#include "playfield/lists.h"
#include "playfield/smell.h"

#include <gtest/gtest.h>
#include <memory>

class Playfield : public ::testing::Test {
protected:
    void SetUp() override { blank(); }
    void TearDown() override { blank(); }

    static void blank()
    {
        clear_level();
        clear_smell();
    }

    // Enemies arrive with their cell flagged, as on the game screen.
    template <typename Kind>
    Kind* add_enemy(int x, int y, int dir)
    {
        auto enemy = std::make_unique<Kind>();
        enemy->x = x;
        enemy->y = y;
        enemy->dir = dir;
        obstacles[x][y] = true;
        Kind* raw = enemy.get();
        enemies.push_back(std::move(enemy));
        return raw;
    }

    Fork* add_fork(int x, int y)
    {
        auto fork = std::make_unique<Fork>();
        fork->x = x;
        fork->y = y;
        Fork* raw = fork.get();
        walls.push_back(std::move(fork));
        return raw;
    }

    static void blood(int x, int y) { tiles[x][y] = tile_blood1; }
};
