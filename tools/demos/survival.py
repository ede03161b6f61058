#!/usr/bin/python3
"""Survival until its clock runs out: a new player (survival opened to every player by the
application configuration's "debug/@survival_always_enabled", turned on for the run with the
developer keys) starts survival from the main menu, pauses it with Space and goes on, and lets the
clock run out at eight times the game speed (Ctrl+NumPad+ three times; the keys are in the demo, so
a replay runs as fast), closing the hint balloons that play brings. With no gold to drain the level
is lost, which ends the game: the game-over result, then the high scores with the player's score.
The program is closed from the main menu."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walk  # noqa: E402
import xdrive  # noqa: E402


def steps(game):
    walk.new_user(game, "fay")
    game.expect_log(r"GameScreen::on_activated", lambda: game.click(*walk.SURVIVAL))
    walk.settle(game, 2.0)
    # Space pauses survival and goes on again.
    game.expect_log(r"PauseScreen Constructed", lambda: game.key("space"))
    walk.settle(game, 1.0)
    game.shot("paused")
    game.key("space")
    walk.settle(game, 1.0)
    for _ in range(3):
        game.key("KP_Add", "Control_L")
    game.shot("survival")
    walk.wait_dismissing_hints(game, r"GameOverScreen Constructed|LevelFailedScreen Constructed", timeout=240)
    walk.settle(game, 1.0)
    game.shot("game_over")
    game.expect_log(r"HighScoresScreen Constructed", lambda: game.click(*walk.GAME_OVER_OK))
    walk.settle(game, 1.0)
    game.shot("high_scores")
    game.expect_log(r"MainMenuScreen::on_activated", lambda: game.key("Return"))
    walk.settle(game, 1.5)
    walk.exit_program(game)


if __name__ == "__main__":
    xdrive.record('survival', steps, __doc__,
                  logs=['GameOverScreen Constructed', 'HighScoresScreen Constructed', 'Petalines finished'],
                  config={'debug/@cheats_enable': 'true', 'debug/@survival_always_enabled': 'true'})
