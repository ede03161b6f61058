"""The default high scores of every language, "xml/<L>/default_scores_<L>.xml": ten made-up
players for each game mode, read when a mode's table file is missing or damaged."""
import os

from documents import E, GENERATED, LANGUAGES, write_document

# Best first; the game sorts them anyway.
ADVENTURE_POINTS = [60000, 48000, 39000, 31000, 25000, 19000, 14000, 10000, 6500, 3000]
SURVIVAL_POINTS = [24000, 19500, 16000, 13000, 10500, 8200, 6300, 4700, 3200, 1800]

NAMES = {
    "en": {
        "adventure": ["Rosie", "Daisy", "Oliver", "Poppy", "Jasper", "Ivy", "Basil", "Holly", "Rowan", "Fern"],
        "survival": ["Lily", "Sage", "Hazel", "Felix", "Violet", "Bramble", "Clover", "Willow", "Robin", "Heather"],
    },
    "ru": {
        "adventure": ["Ромашка", "Василиса", "Тимофей", "Алёнка", "Лука", "Маша", "Егор", "Злата", "Прохор",
                      "Дуняша"],
        "survival": ["Незабудка", "Фёдор", "Варя", "Мирон", "Лада", "Савва", "Ася", "Гордей", "Нюра", "Кузя"],
    },
}


def scores_document(lang):
    def mode(name, points):
        return E(name, None, *[E("row", {"name": n, "points": p}) for n, p in zip(NAMES[lang][name], points)])

    return E("root", None, E("scores", None, mode("adventure", ADVENTURE_POINTS), mode("survival", SURVIVAL_POINTS)))


def generate(root_dir):
    for lang in LANGUAGES:
        write_document(os.path.join(root_dir, "xml", lang, "default_scores_%s.xml" % lang), scores_document(lang),
                       GENERATED)
