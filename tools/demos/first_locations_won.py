#!/usr/bin/python3
"""A new player wins the first places of the adventure: Grandma's home (the first lesson, then
the bouquets lesson on its second level), the shop's hint on the map, the garden, and starts the
first level of the third place, the meadow. Levels are won with the developer key F11 (the
application configuration's "debug/@cheats_enable" is turned on for the run). The game menu leads
back to the main menu, where the program is closed."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walk  # noqa: E402
import xdrive  # noqa: E402


def steps(game):
    walk.new_adventure(game, "bella")
    walk.win_location(game, "grandma_home", 3, pages=2,
                      lessons={0: walk.first_lesson, 1: walk.bouquets_lesson})
    walk.shop_hint(game)
    walk.win_location(game, "garden", 3, lessons={0: walk.covered_cells_hint})
    game.shot("map_after_garden")
    walk.open_location(game, "meadow")
    walk.covered_cells_hint(game)
    game.shot("meadow")
    walk.game_menu_to_main_menu(game)
    walk.exit_program(game)


if __name__ == "__main__":
    xdrive.record('first_locations_won', steps, __doc__,
                  logs=['LocName: grandma_home', 'LocName: garden', 'LocName: meadow', 'Petalines finished'],
                  config={'debug/@cheats_enable': 'true'})
