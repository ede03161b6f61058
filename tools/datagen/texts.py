"""The game's texts in every language, added to the language documents "xml/<L>/<L>.xml" that
documents.py starts with the framework's texts.

Keys are the paths the game reads: "root/a/b/@name" is the attribute "name" of the element b in a,
"root/a/b" the text of the element b. Some keys keep their historical spelling ("time_sutvival",
"bouquets_buers_order", "butterflyes"): the game looks them up exactly so. Placeholders such as
"%name%" or "%left%" are replaced by the game and appear in every language.
"""
from xml.sax.saxutils import escape

from documents import E
import levels

# key: (English, Russian)
GAME_TEXTS = {
    # Buttons: the label of a text button is its label path + "/@label".
    "root/buttons/play/@label": ("Play", "Играть"),
    "root/buttons/survival/@label": ("Survival", "Выживание"),
    "root/buttons/highscores/@label": ("High scores", "Рекорды"),
    "root/buttons/options/@label": ("Options", "Настройки"),
    "root/buttons/exit/@label": ("Exit", "Выход"),
    "root/buttons/menu_logoff/@label": ("Not %name%?", "Вы не %name%?"),
    "root/buttons/new_user/@label": ("New player", "Новый игрок"),
    "root/buttons/delete/@label": ("Delete", "Удалить"),
    "root/buttons/exit_menu/@label": ("Quit the game", "Выйти из игры"),
    "root/buttons/logoff/@label": ("Change player", "Сменить игрока"),
    "root/buttons/new_game/@label": ("New game", "Новая игра"),
    "root/buttons/continue_game/@label": ("Continue", "Продолжить"),
    "root/buttons/return/@label": ("Back", "Назад"),
    "root/buttons/exit_game/@label": ("To the main menu", "В главное меню"),
    "root/buttons/options_but/@label": ("Options", "Настройки"),
    "root/buttons/menu/@label": ("Menu", "Меню"),
    "root/buttons/accept_location/@label": ("Let's go!", "Вперёд!"),
    "root/buttons/decline_location/@label": ("Not now", "Не сейчас"),
    "root/buttons/shop_apply/@label": ("Buy", "Купить"),
    "root/buttons/shop_cancel/@label": ("Leave", "Уйти"),
    # Headers.
    "root/headers/@select_user": ("Who is playing?", "Кто играет?"),
    "root/headers/@enter_new_user_name": ("Enter your name", "Введите ваше имя"),
    "root/headers/@adventure_header": ("Adventure", "Приключение"),
    "root/headers/@survival_header": ("Survival", "Выживание"),
    "root/headers/@level_stat": ("Level complete!", "Уровень пройден!"),
    "root/headers/@level_failed_1": ("Oh no!", "Ой-ой!"),
    "root/headers/@level_failed_2": ("The flowers have wilted", "Цветы завяли"),
    "root/headers/@game_over": ("Game over", "Игра окончена"),
    "root/headers/@adventure_complete_1": ("Congratulations!", "Поздравляем!"),
    "root/headers/@adventure_complete_2": ("Every garden is in bloom again", "Все сады снова цветут"),
    # Screens.
    "root/main_menu/@publisher_text": ("A Veltomark game", "Игра студии Veltomark"),
    "root/menu_exit/text": ("Do you want to quit the game or let another player sit down?",
                            "Выйти из игры или пустить за компьютер другого игрока?"),
    "root/new_or_continue_game/text": ("You have a game in progress. Continue it or start anew?",
                                       "У вас есть начатая игра. Продолжить её или начать заново?"),
    "root/new_or_continue_game/confirmation": ("Starting a new game ends the one in progress. Start anew?",
                                               "Новая игра сотрёт начатую. Начать заново?"),
    "root/delete_confirmation/@text": ("Delete the player %name% and all of their progress?",
                                       "Удалить игрока %name% со всеми достижениями?"),
    "root/survival_disabled/@text": ("Survival opens once you have brought the orchard back to bloom in the "
                                     "adventure.",
                                     "Режим выживания откроется, когда в приключении снова зацветёт фруктовый сад."),
    "root/mode_enabled/@survival": ("Survival is open! Try it from the main menu: how long can you keep the "
                                    "flowers alive?",
                                    "Открыт режим выживания! Загляните в главное меню: сколько вы продержитесь?"),
    # %file% stands for the file named, on a line of its own. A message box holds a few lines, one
    # name in full among them: these stay short, and each file has a box of its own.
    "root/saved_files/@damaged": ("One of your saved files was damaged and could not be read. The game goes on "
                                  "without it; what it held is kept in %file%",
                                  "Один из сохранённых файлов повреждён, и прочитать его не удалось. Игра "
                                  "продолжится без него, а его содержимое оставлено в %file%"),
    "root/saved_files/@unwritten": ("Your progress cannot be saved: the game may not write to its folder on this "
                                    "computer. You can play on, and the game will save again once it may write "
                                    "there.",
                                    "Ваши успехи не удаётся сохранить: игре нельзя записывать в свою папку на этом "
                                    "компьютере. Играть можно и дальше: игра снова станет сохранять, когда ей "
                                    "позволят туда записывать."),
    "root/saved_files/@no_room": ("Your progress cannot be saved for now: the disk that holds %file% is full. Free "
                                  "some space on it, and the game will save again once there is room.",
                                  "Ваши успехи пока не удаётся сохранить: переполнен диск, на котором находится "
                                  "%file% Освободите на нём место, и игра снова станет сохранять, как только "
                                  "место появится."),
    "root/saved_files/@in_the_way": ("Your progress cannot be saved: the game cannot use what stands at %file% "
                                     "Remove or rename it, and the game will save again.",
                                     "Ваши успехи не удаётся сохранить: игре мешает то, что находится здесь: %file% "
                                     "Удалите или переименуйте это, и игра снова сможет сохранять."),
    # The thing stands at the file's own name: a saved file put back there is the player's, which
    # the game leaves alone for the rest of the run.
    "root/saved_files/@at_its_name": ("Your progress cannot be saved: the game cannot use what stands at %file% "
                                      "Remove or rename it, and the game will save again. A saved file you put "
                                      "there instead is left as it is and read at the next start.",
                                      "Ваши успехи не удаётся сохранить: игре мешает то, что находится здесь: "
                                      "%file% Удалите или переименуйте это, и игра снова сможет сохранять. "
                                      "Сохранённый файл, положенный туда взамен, игра не тронет и прочтёт при "
                                      "следующем запуске."),
    # The file lies behind the player's link (at its name or at a folder) to a place that is not
    # there, a disk not connected above all; %file% is where the link leads.
    "root/saved_files/@unreachable": ("Your progress cannot be saved: a link leads your saved files to a place "
                                      "that cannot be reached: %file% Connect the disk that holds it, or mend or "
                                      "remove the link, and the game will save again. A saved file found there "
                                      "is left as it is and read at the next start, or, for a saved game, when "
                                      "you choose Continue.",
                                      "Ваши успехи не удаётся сохранить: ссылка ведёт сохранённые файлы туда, "
                                      "куда нет доступа: %file% Подключите диск, на котором это находится, или "
                                      "исправьте либо удалите ссылку, и игра снова сможет сохранять. "
                                      "Сохранённый файл, найденный там, игра не тронет и прочтёт при следующем "
                                      "запуске, а сохранённую игру — и когда вы выберете «Продолжить»."),
    # The place behind such a link is back, and a saved file the game never read stands at a file's
    # name there (the disk brought it back): %file% is where the link leads.
    "root/saved_files/@found": ("The place a link leads your saved files to can be reached again: %file% A saved "
                                "file found there is left as it is, and the game does not save over it: it is read "
                                "at the next start, or, for a saved game, when you choose Continue.",
                                "Место, куда ссылка ведёт сохранённые файлы, снова доступно: %file% Сохранённый "
                                "файл, найденный там, игра не тронет и не станет сохранять поверх него: он будет "
                                "прочитан при следующем запуске, а сохранённая игра — и когда вы выберете "
                                "«Продолжить»."),
    "root/rotate_ill_warning/@text": ("Moving an ill flower kills it. Turn them anyway?",
                                      "Больной цветок от поворота погибнет. Всё равно повернуть?"),
    "root/pause_screen/@text": ("Pause. Press Space to go on.", "Пауза. Пробел — дальше."),
    "root/options/@title": ("Options", "Настройки"),
    "root/options/music_volume/@text": ("Music", "Музыка"),
    "root/options/sound_volume/@text": ("Sounds", "Звуки"),
    "root/options/fullscreen/@text": ("Full screen", "Во весь экран"),
    "root/options/acc/@text": ("Hardware acceleration", "Аппаратное ускорение"),
    "root/options/custom_cursor/@text": ("Flower cursor", "Цветочный курсор"),
    "root/options/how_to/@text": ("Show hints again", "Снова показывать подсказки"),
    "root/highscores/@out_line": ("You", "Вы"),
    "root/shop/count/@text": ("You have: %count%", "У вас: %count%"),
    "root/shop/price/@text": ("Price: %price%", "Цена: %price%"),
    "root/level_complete/@text_1": ("Well", "Отлично"),
    "root/level_complete/@text_2": ("done!", "сделано!"),
    # Result tables.
    "root/level_stat/@points": ("Points", "Очки"),
    "root/level_stat/@gold": ("Gold", "Золото"),
    "root/level_stat/@turns": ("Turns", "Ходы"),
    "root/level_stat/@max_avalanche": ("Longest chain", "Самая длинная цепочка"),
    "root/level_stat/@combs": ("Bouquets", "Букеты"),
    "root/level_stat/@butterflyes": ("Butterflies", "Бабочки"),
    "root/level_stat/@time_text": ("Time", "Время"),
    "root/level_stat/@points_for_gold": ("Points for gold", "Очки за золото"),
    "root/level_stat/@total_points": ("Total", "Итого"),
    "root/level_failed/@lives": ("Lives left", "Осталось жизней"),
    # Tooltips.
    "root/tooltips/@shop_button": ("The shop: buy helpful bonuses with your gold",
                                   "Лавка: здесь за золото продаются полезные бонусы"),
    "root/tooltips/@game_menu_button": ("Game menu", "Меню игры"),
    "root/tooltips/@points_hint": ("Points: %points%", "Очки: %points%"),
    "root/tooltips/@gold_hint": ("Gold: %gold%", "Золото: %gold%"),
    "root/tooltips/@lives_hint": ("Lives: %lives%. A lost level costs one.",
                                  "Жизни: %lives%. Проигранный уровень отнимает одну."),
    "root/tooltips/@dead_limit_hint": ("Wilted flowers: %current% of %total%. %left% more and the level is lost.",
                                       "Завяло цветов: %current% из %total%. Ещё %left% — и уровень проигран."),
    "root/tooltips/@gather_petalines_hint": ("Gathered %gathered% of %max%", "Собрано %gathered% из %max%"),
    "root/tooltips/@clear_weed_hint": ("Weed left: %left%", "Осталось сорняков: %left%"),
    "root/tooltips/@clear_web_hint": ("Cobwebs left: %left%", "Осталось паутины: %left%"),
    "root/tooltips/@clear_weed_fairy_hint": ("Weed left around the fairy: %left%",
                                             "Осталось сорняков вокруг феи: %left%"),
    "root/tooltips/@bouquet_order": ("Click me!", "Нажмите!"),
    "root/tooltips/@bouquet_order_hint": ("Click the buyer to see the bouquet they want",
                                          "Нажмите на покупателя, чтобы узнать, какой букет ему нужен"),
    "root/tooltips/@bouquet_comb_hint": ("Line the flowers up in this shape to make the bouquet",
                                         "Сложите цветы на поле в такую фигуру, чтобы собрать букет"),
    "root/tooltips/@bouquet_gold_hint": ("Click to take your %gold% gold", "Нажмите, чтобы забрать %gold% золота"),
    "root/tooltips/@global_map_show_locations_hint": ("Click a glowing place on the map to go there",
                                                      "Нажмите на сияющее место на карте, чтобы отправиться туда"),
    "root/tooltips/@global_map_new_bonus_hint": ("Something new is for sale in the shop!", "В лавке новый товар!"),
    "root/tooltips/@dialog_next_hint": ("Read on", "Читать дальше"),
    "root/tooltips/@dialog_prev_hint": ("Back a page", "Назад"),
    "root/tooltips/@in_game": ("Still playing", "Ещё в игре"),
    "root/tooltips/@bonus_desc_cut": ("Shears: snip away any three flowers that touch",
                                      "Ножницы: срезают любые три соседних цветка"),
    "root/tooltips/@bonus_desc_heal_all_ill": ("Watering can: heals every ill flower",
                                               "Лейка: вылечивает все больные цветы"),
    "root/tooltips/@bonus_desc_heal_all": ("Spring rain: heals every ill flower and revives the wilted ones",
                                           "Весенний дождь: лечит больные цветы и оживляет завядшие"),
    "root/tooltips/@bonus_not_on_sale": ("Not for sale yet: it comes to the shop as you travel on through the "
                                         "adventure.",
                                         "Пока не продаётся: появится в лавке, когда вы продвинетесь дальше по "
                                         "карте."),
    # Lessons and hints.
    "root/tutorial/@rotate_1": ("Click the three flowers to turn them round. Three of a kind in a row are picked!",
                                "Нажмите на три цветка, чтобы повернуть их. Три одинаковых в ряд срываются!"),
    "root/tutorial/@show_chain": ("See? Three of a kind side by side make a chain. They are picked and the flowers "
                                  "above fall into their place.",
                                  "Видите? Три одинаковых цветка рядом — это цепочка. Их срывают, а верхние цветы "
                                  "опускаются на их место."),
    "root/tutorial/@show_gather_ctrl": ("Every flower you pick goes here. Gather enough of each kind to win.",
                                        "Все сорванные цветы попадают сюда. Соберите нужное число каждого вида."),
    "root/tutorial/@rotate_2": ("The right mouse button turns the flowers the other way. Try it!",
                                "Правая кнопка мыши поворачивает цветы в обратную сторону. Попробуйте!"),
    "root/tutorial/@bouquets_buers_order": ("Buyers come to the garden. Each wants a bouquet: click one to see "
                                            "which.",
                                            "В сад приходят покупатели. Каждому нужен букет: нажмите на "
                                            "покупателя, чтобы узнать какой."),
    "root/tutorial/@bouquets_buers_comb": ("Arrange flowers on the board in this shape and the bouquet is made.",
                                           "Сложите цветы на поле в такую фигуру — и букет готов."),
    "root/tutorial/@bouquets_first_comb": ("Your first bouquet! It flies straight to the buyer.",
                                           "Ваш первый букет! Он сразу отправится к покупателю."),
    "root/tutorial/@bouquets_buers_gold": ("The buyer pays in gold. Click to take it.",
                                           "Покупатель платит золотом. Нажмите, чтобы забрать его."),
    "root/tutorial/@ill_flower": ("Flowers that are moved too often fall ill. Move an ill one again and it wilts.",
                                  "Цветы, которые часто двигают, заболевают. Если сдвинуть больной цветок, "
                                  "он завянет."),
    "root/tutorial/@butterfly": ("A butterfly! Pick its flower in a row and it brings you gold.",
                                 "Бабочка! Сорвите её цветок в ряду — и она принесёт золото."),
    "root/tutorial/@dead_flower": ("A flower has wilted. %left% more and the level is lost: pick wilted ones in "
                                   "rows to clear them.",
                                   "Цветок завял. Ещё %left% — и уровень проигран. Убирайте завядшие цветы в рядах."),
    "root/tutorial/@clear_weed": ("Weed has grown over the flowers. Make rows through it to pull it out.",
                                  "Цветы заросли сорняками. Собирайте ряды через сорняки, чтобы выполоть их."),
    "root/tutorial/@clear_web": ("Spiders have spun webs. Make rows through the webbed flowers to sweep them away.",
                                 "Пауки сплели паутину. Собирайте ряды с цветами в паутине, чтобы смести её."),
    "root/tutorial/@clear_weed_fairy": ("A fairy is tied down by weed. Pick the flowers under it to set her free!",
                                        "Фею опутали сорняки. Сорвите цветы под ними, чтобы освободить её!"),
    "root/tutorial/@puzzle": ("Turn the flowers until the bed looks like this picture. Fewer turns, more points.",
                              "Поворачивайте цветы, пока клумба не станет как на картинке. Чем меньше ходов, "
                              "тем больше очков."),
    "root/tutorial/@shop_button": ("The shop is open! Spend your gold on bonuses here.",
                                   "Лавка открыта! Здесь можно потратить золото на бонусы."),
    "root/tutorial/@time_sutvival": ("Time is up! Now every second costs a coin. Keep earning to stay in the game.",
                                     "Время вышло! Теперь каждая секунда стоит монету. Зарабатывайте, чтобы "
                                     "остаться в игре."),
}

# The places of the adventure: (English, Russian) names, and the story told on the location's start
# screen before each level (the last entry after its last level).
LOCATIONS = {
    "prehistory": (("Long ago", "Давным-давно"), [
        ("Once every garden in the valley bloomed. Then a cold wind blew and the flowers fell asleep. "
         "Only Grandma remembers how to wake them.",
         "Когда-то все сады в долине цвели. Но подул холодный ветер, и цветы уснули. Только бабушка "
         "помнит, как их разбудить."),
    ]),
    "grandma_home": (("Grandma's house", "Бабушкин дом"), [
        ("Grandma's flower beds are the first to wake. Gather the flowers she asks for.",
         "Первыми просыпаются бабушкины клумбы. Соберите цветы, которые она просит."),
        ("Neighbours have heard of the flowers and come to buy bouquets.",
         "Соседи прослышали о цветах и пришли за букетами."),
        ("Some flowers are weak after the long sleep. Take care of them.",
         "Некоторые цветы ослабли после долгого сна. Берегите их."),
        # Finishing here gives gold and only puts the shears on sale: the old garden gives them.
        ("Grandma's garden is in bloom! She gives you some gold for the road. Her old shears are now for sale "
         "in the shop.",
         "Бабушкин сад цветёт! Она дарит вам немного золота в дорогу. А её старые ножницы теперь продаются в "
         "лавке."),
    ]),
    "garden": (("The old garden", "Старый сад"), [
        ("Weed has taken the old garden. Pull it out with rows of flowers.",
         "Старый сад зарос сорняками. Выпалывайте их, собирая ряды цветов."),
        ("The weed grows thicker by the fence.", "У забора сорняки ещё гуще."),
        ("The last corner of the garden is the wildest.", "Последний уголок сада — самый заросший."),
        ("The old garden is clean again. The path leads on to the meadow.",
         "Старый сад снова чист. Тропинка ведёт дальше, на луг."),
    ]),
    "meadow": (("The meadow", "Луг"), [
        ("Spiders have spun webs over the meadow flowers.", "Пауки затянули луговые цветы паутиной."),
        ("The meadow has holes where moles dig. Gather flowers around them.",
         "На лугу кротовые норы. Собирайте цветы вокруг них."),
        ("More webs, and the moles are still busy.", "Паутины всё больше, а кроты не унимаются."),
        ("The far end of the meadow is grey with cobwebs.", "Дальний край луга посерел от паутины."),
        ("The meadow sparkles with dew. Two paths lead on: to the forest and to the lake.",
         "Луг сверкает росой. Дальше две тропинки: в лес и к озеру."),
    ]),
    "forest": (("The forest", "Лес"), [
        ("A forest fairy is caught in weed. Free her!", "Лесная фея запуталась в сорняках. Освободите её!"),
        ("Another fairy calls for help from the glade.", "С поляны зовёт на помощь ещё одна фея."),
        ("Deep in the forest the weed is the strongest.", "В глубине леса сорняки сильнее всего."),
        ("The fairies thank you and show the way to the orchard.",
         "Феи благодарят вас и показывают дорогу к фруктовому саду."),
    ]),
    "lake": (("The lake", "Озеро"), [
        ("The lakeside flower beds are all mixed up. Turn the flowers into the picture.",
         "Клумбы у озера перепутались. Поверните цветы так, чтобы вышла картинка."),
        ("This bed once showed tulips.", "Когда-то на этой клумбе были тюльпаны."),
        ("The rose bed is the pride of the lake.", "Розовая клумба — гордость озера."),
        ("The lakeside beds are beautiful again.", "Клумбы у озера снова прекрасны."),
    ]),
    "orchard": (("The orchard", "Фруктовый сад"), [
        ("The orchard trees wait for their flowers.", "Деревья фруктового сада ждут своих цветов."),
        ("Weed climbs the trunks of the apple trees.", "Сорняки ползут по стволам яблонь."),
        ("A fairy sleeps among the pear trees, bound by weed.",
         "Среди груш спит фея, опутанная сорняками."),
        ("Cobwebs hang between the cherry trees.", "Между вишнями висит паутина."),
        ("The orchard is in blossom! From the top of the hill you can see the mountains.",
         "Фруктовый сад в цвету! С холма уже видны горы."),
    ]),
    "mountain": (("The mountains", "Горы"), [
        ("Mountain flowers are frozen in ice. Pick them in rows to thaw them.",
         "Горные цветы вмёрзли в лёд. Собирайте их в ряды, чтобы растопить."),
        ("Gather the mountain flowers before the frost returns.",
         "Соберите горные цветы, пока не вернулся мороз."),
        ("A sunflower picture is laid out on the mountain pass.", "На перевале выложена картина с подсолнухом."),
        ("Weed grows even between the glaciers.", "Сорняки растут даже между ледниками."),
        ("The last webs hang over the ice.", "Последняя паутина висит надо льдом."),
        ("Behind the mountains stands the castle where the cold wind lives.",
         "За горами стоит замок, где живёт холодный ветер."),
    ]),
    "castle": (("The castle", "Замок"), [
        ("The castle gardens have slept longest of all.", "Сады замка спали дольше всех."),
        ("Weed covers the castle walls.", "Сорняки покрыли стены замка."),
        ("The queen of the fairies is held in the tower!", "В башне томится королева фей!"),
        ("The cold wind spins its last webs.", "Холодный ветер плетёт свою последнюю паутину."),
        ("One last flower bed, and spring returns to the valley.",
         "Последняя клумба — и в долину вернётся весна."),
        ("Spring has come back to the whole valley. Thank you!", "Весна вернулась во всю долину. Спасибо!"),
    ]),
}


def location_texts():
    """Location names for the map and the start screen's texts per location and level."""
    texts = {}
    for name, attrs, level_list in levels.ADVENTURE:
        title, story = LOCATIONS[name]
        if len(story) != len(level_list) + 1:
            raise ValueError("%s: a story line for every level and one after the last" % name)
        texts["root/locations/tooltips/@" + attrs.get("map", name)] = title
        for n, line in enumerate(story):
            texts["root/start_location/%s/p%d/@text" % (name, n)] = line
    return texts


def all_texts():
    texts = dict(GAME_TEXTS)
    texts.update(location_texts())
    return texts


class TextElement(E):
    """An element whose value is its text."""

    def __init__(self, name, text):
        super().__init__(name)
        self.text = text

    def lines(self, depth=0):
        return ["  " * depth + "<%s>%s</%s>" % (self.name, escape(self.text), self.name)]


def _child(element, name):
    for c in element.children:
        if isinstance(c, E) and c.name == name and not isinstance(c, TextElement):
            return c
    c = E(name)
    element.children.append(c)
    return c


# Sections whose texts the screens' generator measured for its layout.
LAID_OUT_BY_SCREENS = ("buttons", "headers", "options", "level_complete")


def add_texts(root, lang):
    """Adds the game's texts of the language to the document whose top element is `root`."""
    column = {"en": 0, "ru": 1}[lang]
    for key, values in all_texts().items():
        path = key.split("/")
        if path[0] != root.name:
            raise ValueError("a text key outside the document: " + key)
        value = values[column]
        element = root
        for name in path[1:-1]:
            element = _child(element, name)
        # Labels the screens' generator already wrote stay (it laid its buttons and rows out by
        # their widths); every other text of both is this module's, which keeps the placeholders.
        keep = path[1] in LAID_OUT_BY_SCREENS
        if path[-1].startswith("@"):
            name = path[-1][1:]
            if any(k == name for k, _ in element.attrs):
                if not keep:
                    element.attrs = [(k, value if k == name else v) for k, v in element.attrs]
                continue
            element.attrs.append((name, value))
        else:
            old = [c for c in element.children if getattr(c, "name", None) == path[-1]]
            if old:
                if not keep:
                    old[0].text = value
                continue
            element.children.append(TextElement(path[-1], value))
    return root
