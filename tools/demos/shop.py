#!/usr/bin/python3
"""The bonus shop: a new player wins Grandma's home (its lessons played, its levels won with the
developer key F11), which opens the shop and pays 100 gold. The map shows where the shop is; the
shop is opened, the shears bought (60 gold) and the purchase applied; the shop is opened again
and left without buying. The map's menu leads back to the main menu, where the program is closed."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walk  # noqa: E402
import xdrive  # noqa: E402


def steps(game):
    walk.new_adventure(game, "dora")
    walk.win_location(game, "grandma_home", 3, pages=2,
                      lessons={0: walk.first_lesson, 1: walk.bouquets_lesson})
    walk.shop_hint(game)
    game.expect_log(r"ShopScreen::on_activated", lambda: game.click(*walk.MAP_SHOP))
    walk.settle(game)
    game.shot("shop")
    game.click(*walk.SHOP_BUY_FIRST)
    walk.settle(game, 0.5)
    game.shot("shop_bought")
    game.expect_log(r"GlobalMapScreen::on_activated", lambda: game.click(*walk.SHOP_APPLY))
    walk.settle(game)
    game.expect_log(r"ShopScreen::on_activated", lambda: game.click(*walk.MAP_SHOP))
    walk.settle(game)
    game.shot("shop_again")
    game.expect_log(r"GlobalMapScreen::on_activated", lambda: game.click(*walk.SHOP_LEAVE))
    walk.settle(game)
    walk.game_menu_to_main_menu(game, from_map=True)
    walk.exit_program(game)


if __name__ == "__main__":
    xdrive.record('shop', steps, __doc__,
                  logs=['ShopScreen::on_activated', 'Petalines finished'],
                  config={'debug/@cheats_enable': 'true'})
