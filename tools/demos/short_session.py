#!/usr/bin/python3
"""The short session: a new player "anna", Play, the story and the first location's start dialog,
the first lesson's opening moves, Escape to the game menu and back, and the window closed.

    tools/demos/short_session.py [--out FOLDER]

Coordinates are those of the game in full screen on a 1024x768 display (800x600 scaled 1.28).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_recorder import record  # noqa: E402


def steps(s):
    # A first start asks for the player's name.
    s.wait_log("NewUserScreen::on_activated", timeout=90)
    s.type("anna")
    s.key("Return", pause=2)
    # The main menu: Play. The adventure opens with the valley's story.
    s.wait_log("MainMenuScreen::on_activated", count=2)
    s.click(512, 292, pause=2)
    s.wait_log("LocName: prehistory")
    s.click(512, 612, pause=3)
    # The map: the first location, its start dialog read page by page, then "Let's go!".
    s.wait_log("GlobalMapScreen::on_activated")
    s.click(512, 382, pause=2)
    s.wait_log("LocName: grandma_home")
    for _ in range(7):
        s.click(826, 552, pause=1.5)
    s.click(398, 614, pause=2)
    # The first lesson: the marked flowers turned, the lesson's balloons read, a turn the other way.
    s.wait_log("GameScreen::on_activated")
    s.click(537, 515, pause=3)
    s.click(250, 350, pause=2)
    s.click(400, 60, pause=2)
    s.rclick(249, 457, pause=4)
    # The game menu, and back to the game: the menu has no layout in the shipped skin, so its "To
    # the main menu" cannot be aimed at. Then the window is closed (Alt+F4): the game saves as it ends.
    s.key("Escape", pause=2)
    s.wait_log("GameMenuScreen::on_activated")
    s.key("Escape", pause=2)
    s.wait_log("GameScreen::on_activated", count=3)
    s.key("Alt_L+F4", pause=2)

if __name__ == "__main__":
    record("short_session", steps, __doc__)
