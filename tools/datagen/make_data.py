"""Generates the whole data set into a staging folder (tools/make-data is the entry point).

    make_data.py <staging folder> <make_anim_table program>
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

import art
import board
import bonuses
import buyers
import canvas
import cells
import documents
import effects_art
import fairy_art
import fonts
import hud
import levels
import map_art
import music
import scene_art
import scores
import screens
import sounds
import tutorial_art

HERE = os.path.dirname(os.path.abspath(__file__))


def logo(data_dir):
    """The maker's logo screen, authored as SVG text and rendered with rsvg-convert."""
    svg = os.path.join(HERE, "..", "art", "veltomark_logo.svg")
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "logo.png")
        subprocess.run(["rsvg-convert", "-w", "800", "-h", "600", "-o", png, svg], check=True)
        # Opaque: drawn through a 5-6-5 texture, so its dusk gradient is dithered.
        picture = canvas.dither_565(Image.open(png))
        canvas.save_png(picture, os.path.join(data_dir, "logo", "veltomark.png"))


def main(stage, make_anim_table):
    data = os.path.join(stage, "data")
    fonts.generate(data)
    frame_size, frames = art.generate(data)
    subprocess.run([make_anim_table, os.path.join(data, "loading", "progress_anim.dat"), str(frame_size[0]),
                    str(frame_size[1])] + ["%d,%d,%d,%d,%d,%d" % f for f in frames], check=True)
    logo(data)
    sounds.generate(data)
    music.generate(data)
    game_images = cells.generate(data) + board.generate(data) + bonuses.generate(data) + buyers.generate(data)
    game_images += screens.generate(data) + hud.generate(data, make_anim_table)
    game_images += map_art.generate(data, make_anim_table) + fairy_art.generate(data, make_anim_table)
    game_images += effects_art.generate(data, make_anim_table) + effects_art.generate_paths(data)
    game_images += tutorial_art.generate(data)
    # The 3D scenes' textures, and their layout for the scene builder (not shipped).
    scene_art.generate(data, os.path.join(stage, "scenes", "layout.txt"))
    documents.generate(stage, game_images)
    levels.generate(stage)
    scores.generate(stage)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
