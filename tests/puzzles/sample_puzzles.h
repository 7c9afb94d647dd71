// Puzzles found by the exact solver in random positions, in tier order, for the tests: the
// side to play forces a win in exactly n of its own moves.
#pragma once

inline constexpr const char* kSamplePuzzles =
    "; 2 moves\n"
    "mfbhmkebkpcmpk 1 2\n"
    "pciphpgnlgaaofgeajefihjchdbpm 2 2\n"
    "cipekheamefbjp 1 2\n"
    "obkldajh 1 2\n"
    "fgkjibee 1 2\n"
    "nhfacjdagnadpjfh 1 2\n"
    "caemlgbngkili 2 2\n"
    "chdhpnkn 1 2\n"
    "; 3 moves\n"
    "jhffjmcmkikc 1 3\n"
    "lcppjdnh 1 3\n"
    "hlafadakbalcc 2 3\n"
    "ijlihlejcl 1 3\n"
    "nddphkglpeehkld 2 3\n"
    "aogciiklaj 1 3\n"
    "; 4-5 moves\n"
    "jbobmmfpidlickdeijdeafpfaml 2 4\n"
    "mblhppdlfnbflfeicmpnmgklbij 2 4\n"
    "medbkilclnnfjoognpcihpohdd 1 4\n"
    "cnebiflopb 1 4\n"
    "cgedbeeccpchpallglnfahmbklnb 1 5\n"
    "pbppdfkgflinemlglolnikjcp 2 5\n"
    "ljgkplfipkm 2 5\n";
