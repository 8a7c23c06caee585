// The room the four television sets stand in: a night-violet wall lit in
// magenta from a tube hidden above the frame, so the upper sets have clear
// wall over them, and each set on a support of its own, so the four read as
// four corners of one room: a wooden shelf on iron brackets with a cyan light
// strip (upper left), a teal wall cabinet holding tapes and drawers on the
// same iron brackets (upper right), a stack of crates (lower left) and a
// table with a lamp (lower right), the floor behind them. Seen whole for two seconds, then round
// the sets and through the column between them and the strip between the two rows: the party poster
// hangs in that column above the supports, the group's neon sign, its letters stacked, below them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "forge_images.h"

namespace forge {

namespace {

constexpr int kL = 640, kH = 480;
// The upper supports' top face, from the row under the upper sets' feet; the
// shelf board's underside; the lower supports' top face, under the lower
// sets' feet; the skirting board and the floor line behind them.
constexpr int kEtagere = kBasPiedsTV, kEtagereBas = kEtagere + 16, kMeubleBas = kEtagere + 37;
constexpr int kDessusBas = 250 + kBasPiedsTV, kPlinthe = 446, kSol = 456;
// Where the supports end on the column's side: the left ones reach a little
// past their sets to the right, the right ones to the left.
constexpr int kBordGauche = 302, kBordDroit = 338;
// Where the sets stand on the screen: top left, top right, bottom left and right.
constexpr int kPostes[4][2] = {{0, 0}, {350, 0}, {0, 250}, {350, 250}};
// The poster, inside the column between the sets (columns 290 to 349).
constexpr Cadre kAffiche = {298, 30, 44, 186};

const Couleur kMurSombre = Rvb(22, 8, 40), kMurClair = Rvb(74, 34, 104);

// The wall: violet wallpaper in broad stripes with a small diamond, the
// paper's grain, darker towards the corners.
void PeintMur(Toile* toile) {
    AccesPixels px(toile);
    for (int y = 0; y < kSol; ++y) {
        for (int x = 0; x < kL; ++x) {
            const double coin = std::hypot((x - 320) / 420.0, (y - 150) / 380.0);
            double s = 0.75 - 0.45 * coin;
            const int bande = (x + 8) % 40;
            if (bande < 18) s -= 0.07;
            if (bande == 18 || bande == 39) s += 0.05;
            // Diamonds between the stripes.
            const double mx = std::fabs(((x + 8) % 40) - 29.0), my = std::fabs((y % 36) - 18.0);
            if (mx / 5 + my / 7 < 1.0) s += 0.08;
            s += 0.06 * (Bruit(x / 1.5, y / 1.5, 201) - 0.5) +
                 0.06 * (Fractal(x / 40.0, y / 40.0, 3, 202) - 0.5);
            Couleur c = Melange(kMurSombre, kMurClair, std::clamp(s, 0.0, 1.0));
            // Under the neon tube the wall takes its magenta.
            c = Melange(c, palette::kMagenta, 0.35 * std::exp(-y / 28.0));
            px.Ecrit(x, y, c);
        }
    }
}

// Light laid over the canvas: a soft elliptical pool of colour.
void Halo(cairo_t* cr, double x, double y, double rx, double ry, Couleur c, double opacite) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, opacite);
    cairo_pattern_add_color_stop_rgba(p, 0.4, c.r, c.g, c.b, opacite * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// Wood with its grain along x, shaded through a ramp of tones.
void PeintBois(Toile* toile, int x0, int y0, int x1, int y1, double clair, double sombre,
               uint32_t graine) {
    const std::vector<Couleur> rampe = {Rvb(40, 16, 10), Rvb(86, 40, 20), Rvb(140, 74, 34),
                                        Rvb(196, 120, 56), Rvb(246, 182, 96)};
    AccesPixels px(toile);
    for (int y = std::max(0, y0); y < std::min(kH, y1); ++y) {
        const double t = y1 > y0 + 1 ? double(y - y0) / (y1 - y0 - 1) : 0;
        for (int x = std::max(0, x0); x < std::min(kL, x1); ++x) {
            const double veine = Fractal(x / 90.0, y / 2.2, 3, graine);
            const double noeud = std::sin(veine * 18 + x / 60.0);
            const double s = clair + (sombre - clair) * t + 0.09 * noeud +
                             0.05 * (Bruit(x / 1.3, y / 1.3, graine + 1) - 0.5);
            px.Ecrit(x, y, Teinte(rampe, s, x, y));
        }
    }
}

// An iron bracket under a support: its plate along the support's underside
// from x - 12 to x + 12 from row y0, its arm curving down to a foot on the
// wall hb rows lower, lit on its left edge, two screw heads. The shelf and
// the wall cabinet hang on the same ones.
void PeintConsole(cairo_t* cr, double x, double y0, double hb) {
    cairo_move_to(cr, x - 12, y0);
    cairo_line_to(cr, x + 12, y0);
    cairo_line_to(cr, x + 12, y0 + 4);
    cairo_curve_to(cr, x + 4, y0 + 7, x - 1, y0 + 12, x - 1, y0 + hb);
    cairo_line_to(cr, x - 5, y0 + hb);
    cairo_curve_to(cr, x - 5, y0 + 11, x - 8, y0 + 5, x - 12, y0 + 4);
    cairo_close_path(cr);
    cairo_pattern_t* fer = cairo_pattern_create_linear(x - 12, 0, x + 12, 0);
    cairo_pattern_add_color_stop_rgb(fer, 0, 0.55, 0.85, 0.95);
    cairo_pattern_add_color_stop_rgb(fer, 0.3, 0.25, 0.22, 0.34);
    cairo_pattern_add_color_stop_rgb(fer, 1, 0.08, 0.05, 0.12);
    cairo_set_source(cr, fer);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fer);
    cairo_set_source_rgb(cr, 0.05, 0.02, 0.08);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (double vy : {y0 + 2.5, y0 + hb - 4}) {
        cairo_arc(cr, x - 3, vy, 1.2, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.85, 0.95, 1);
        cairo_fill(cr);
    }
}

// The upper left set's shelf: a wooden board from the left wall to just past
// the set, on two iron brackets, a cyan light strip under its front edge.
void PeintEtagere(Toile* toile) {
    cairo_t* cr = toile->cr;
    const int x1 = kBordGauche;
    // The board's shadow on the wall below it.
    cairo_pattern_t* ombre = cairo_pattern_create_linear(0, kEtagereBas, 0, kEtagereBas + 22);
    cairo_pattern_add_color_stop_rgba(ombre, 0, 0.02, 0, 0.05, 0.7);
    cairo_pattern_add_color_stop_rgba(ombre, 1, 0.02, 0, 0.05, 0);
    cairo_set_source(cr, ombre);
    cairo_rectangle(cr, 0, kEtagereBas, x1 + 4, 22);
    cairo_fill(cr);
    cairo_pattern_destroy(ombre);
    // Top face, lit; front edge; the dark lip under it; the board's end grain.
    PeintBois(toile, 0, kEtagere, x1, kEtagere + 5, 0.85, 0.7, 211);
    PeintBois(toile, 0, kEtagere + 5, x1, kEtagereBas - 2, 0.62, 0.35, 212);
    cairo_set_source_rgb(cr, 0.12, 0.05, 0.04);
    cairo_rectangle(cr, 0, kEtagereBas - 2, x1, 2);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 0.9, 0.7, 0.6);
    cairo_rectangle(cr, 0, kEtagere, x1, 1);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.16, 0.05, 0.08, 0.55);
    cairo_rectangle(cr, x1 - 3, kEtagere + 5, 3, kEtagereBas - kEtagere - 5);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 0.55, 0.8, 0.5);  // the sign's light on its corner
    cairo_rectangle(cr, x1 - 1, kEtagere, 1, kEtagereBas - kEtagere);
    cairo_fill(cr);
    // The cyan light strip under the front edge, and its glow on the wall.
    cairo_set_source_rgb(cr, 0.75, 1, 1);
    cairo_rectangle(cr, 0, kEtagereBas, x1 - 8, 1);
    cairo_fill(cr);
    cairo_pattern_t* lueur = cairo_pattern_create_linear(0, kEtagereBas, 0, kEtagereBas + 40);
    cairo_pattern_add_color_stop_rgba(lueur, 0, palette::kCyan.r, palette::kCyan.g,
                                      palette::kCyan.b, 0.32);
    cairo_pattern_add_color_stop_rgba(lueur, 1, palette::kCyan.r, palette::kCyan.g,
                                      palette::kCyan.b, 0);
    cairo_set_source(cr, lueur);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_rectangle(cr, 0, kEtagereBas + 1, x1 - 8, 40);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pattern_destroy(lueur);
    // Two iron brackets under the board.
    for (double x : {70.0, 236.0}) PeintConsole(cr, x, kEtagereBas, 22);
}

// A box of flat tones from a ramp: s(x, y) gives each pixel's shade, a
// negative one leaves the pixel as it is (outside a rounded shape).
template <typename Ombre>
void PeintPixels(Toile* toile, int x0, int y0, int x1, int y1, const std::vector<Couleur>& rampe,
                 Ombre s) {
    AccesPixels px(toile);
    for (int y = std::max(0, y0); y < std::min(kH, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(kL, x1); ++x) {
            const double t = s(x, y);
            if (t >= 0) px.Ecrit(x, y, Teinte(rampe, std::min(t, 1.0), x, y));
        }
}

// The upper right set's wall cabinet, lacquered teal: a lit top, an open
// cubby with a row of tapes on the left, two drawers with chrome pulls on
// the right, a dark plinth, its shadow on the wall under it.
void PeintMeuble(Toile* toile) {
    const int x0 = kBordDroit, haut = kEtagere, bas = kMeubleBas;
    const std::vector<Couleur> laque = {Rvb(8, 10, 34),    Rvb(14, 36, 66),    Rvb(20, 72, 96),
                                        Rvb(38, 120, 134), Rvb(116, 198, 192), Rvb(226, 250, 236)};
    cairo_t* cr = toile->cr;
    cairo_pattern_t* ombre = cairo_pattern_create_linear(0, bas, 0, bas + 16);
    cairo_pattern_add_color_stop_rgba(ombre, 0, 0.02, 0, 0.05, 0.75);
    cairo_pattern_add_color_stop_rgba(ombre, 1, 0.02, 0, 0.05, 0);
    cairo_set_source(cr, ombre);
    cairo_rectangle(cr, x0 - 3, bas, kL, 16);
    cairo_fill(cr);
    cairo_pattern_destroy(ombre);
    const int casier0 = x0 + 10, casier1 = x0 + 160, tiroirs = x0 + 170, milieu = x0 + 236;
    const int ch = haut + 8, cb = bas - 5;  // the cubby's and drawers' rows
    PeintPixels(toile, x0, haut, kL, bas, laque, [&](int x, int y) {
        const double grain = 0.04 * (Bruit(x / 6.0, y / 1.5, 231) - 0.5);
        // The sign's magenta-lit end and the lit top.
        const double jour = 0.08 * std::exp(-(x - x0) / 50.0);
        if (y == haut) return 0.92;
        if (y < haut + 4) return 0.72 - 0.05 * (y - haut) + grain;
        if (y == haut + 4) return 0.55;
        if (y == haut + 5) return 0.12;
        if (y >= bas - 3) return y == bas - 3 ? 0.3 : 0.1;
        if (x == x0) return 0.8;
        if (x == x0 + 1) return 0.55;
        // The cubby: the dark inside, its roof's shadow deepest at the top.
        if (x >= casier0 && x < casier1 && y >= ch && y < cb) {
            if (x < casier0 + 2) return 0.3;
            return std::max(0.0, 0.04 + 0.012 * (y - ch) + grain);
        }
        if (x >= casier0 - 1 && x <= casier1 && y == ch - 1) return 0.2;
        // The drawer fronts: bevelled panels.
        for (const int dx : {tiroirs, milieu}) {
            const int fx = dx + 62;
            if (x < dx || x >= fx || y < ch || y >= cb) continue;
            if (y == ch) return 0.7;
            if (y == cb - 1) return 0.16;
            if (x == dx) return 0.62;
            if (x == fx - 1) return 0.22;
            return 0.46 - 0.006 * (y - ch) + jour + grain;
        }
        return 0.4 - 0.005 * (y - haut) + jour + grain;
    });
    AccesPixels px(toile);
    // The tapes standing in the cubby, spines out, one of three lying flat.
    const Couleur bandes[] = {Rvb(156, 34, 52),   Rvb(40, 150, 200), Rvb(230, 150, 50),
                              Rvb(214, 214, 226), Rvb(96, 60, 176),  Rvb(40, 40, 60)};
    const Couleur nuit = Rvb(14, 6, 36), creme = Rvb(255, 236, 200);
    int x = casier0 + 4, k = 0;
    while (x + 6 < casier1 - 30) {
        const Couleur c = bandes[(k * 5 + 2) % 6];
        const int hauteur = 16 + (k * 7) % 4;
        for (int y = cb - hauteur; y < cb; ++y)
            for (int i = 0; i < 6; ++i) {
                Couleur t = i == 0 ? Melange(c, creme, 0.35) : i == 5 ? Melange(c, nuit, 0.55) : c;
                // A label across the spine's middle.
                const int etiquette = y - (cb - hauteur);
                const int e0 = 3 + (k % 3) * 2;
                if (etiquette >= e0 && etiquette < e0 + 5 && i > 0 && i < 5)
                    t = etiquette == e0 + 2 && i < 4 ? Rvb(96, 80, 110) : Rvb(236, 226, 206);
                if (y == cb - hauteur) t = Melange(t, creme, 0.3);
                px.Ecrit(x + i, y, Sur565(t));
            }
        x += 7;
        ++k;
    }
    for (int j = 0; j < 3; ++j) {
        const Couleur c = bandes[(j * 2 + 1) % 6];
        for (int y = cb - 4 * (j + 1); y < cb - 4 * j; ++y)
            for (int i = 0; i < 24; ++i) {
                const int r = y - (cb - 4 * (j + 1));
                Couleur t = r == 0 ? Melange(c, creme, 0.35) : r == 3 ? Melange(c, nuit, 0.55) : c;
                if (r > 0 && r < 3 && i > 4 && i < 18) t = Rvb(236, 226, 206);
                px.Ecrit(casier1 - 27 + i - j, y, Sur565(t));
            }
    }
    // The drawers' chrome pulls.
    for (const int dx : {tiroirs, milieu}) {
        const int cx = dx + 31, cy = (ch + cb) / 2;
        const Couleur rangs[] = {Rvb(226, 250, 255), Rvb(120, 150, 190), Rvb(36, 30, 66)};
        for (int r = 0; r < 3; ++r)
            for (int i = -8; i < 8; ++i) px.Ecrit(cx + i, cy - 1 + r, Sur565(rangs[r]));
        px.Ecrit(cx - 8, cy - 1, Sur565(Rvb(255, 255, 255)));
        for (int i = -7; i < 9; ++i) px.Pose(cx + i, cy + 2, Rvb(4, 2, 14), 0.6);
    }
}

// The lower left set's crates: two side by side, a pine one and a painted
// olive one with the group's stencil, the stack they top running on below
// the frame.
void PeintCaisses(Toile* toile) {
    const std::vector<Couleur> pin = {Rvb(34, 14, 26), Rvb(92, 46, 40), Rvb(156, 98, 58),
                                      Rvb(206, 154, 90), Rvb(246, 214, 150)};
    const std::vector<Couleur> olive = {Rvb(16, 16, 30), Rvb(38, 50, 44), Rvb(70, 90, 56),
                                        Rvb(114, 128, 72), Rvb(186, 190, 126)};
    const int y0 = kDessusBas;
    const int bords[2][2] = {{-4, 146}, {150, kBordGauche - 2}};
    for (int c = 0; c < 2; ++c) {
        const int a = bords[c][0], b = bords[c][1];
        PeintPixels(toile, a, y0, b, kH, c ? olive : pin, [&](int x, int y) {
            const double grain = 0.07 * (Fractal(x / 30.0, y / 1.2, 2, 241 + c) - 0.5);
            const bool montant = x < a + 6 || x >= b - 6;
            // Darker toward the room's corner.
            const double coin = 0.35 * std::exp(-x / 40.0);
            if (y == y0) return 0.98 - coin;
            if (y < y0 + 3) return 0.84 + grain - coin;
            if (y == y0 + 3) return 0.08;
            if (x == a || x == b - 1) return 0.1;
            if (montant) {
                const int m = x < a + 6 ? a + 3 : b - 4;
                if (y == y0 + 6 && (x == m || x == m + 1)) return 0.95;  // a nail head
                return (x == a + 1 || x == b - 6 ? 0.7 : 0.42) - 0.02 * (y - y0) + grain - coin;
            }
            return std::max(0.0, 0.64 - 0.03 * (y - y0 - 4) + grain - coin);
        });
    }
    // A small flight case stood on the stack beside the set, in the column:
    // dark panels in aluminium rims, chrome corners and a latch.
    const std::vector<Couleur> caisse = {Rvb(10, 8, 24), Rvb(30, 28, 56), Rvb(60, 62, 96),
                                         Rvb(120, 134, 170), Rvb(222, 236, 255)};
    const int bx0 = kBordGauche - 26, bx1 = kBordGauche - 4, by0 = y0 - 16;
    PeintPixels(toile, bx0, by0, bx1, y0, caisse, [&](int x, int y) {
        const int u = x - bx0, v = y - by0, l = bx1 - bx0, h = y0 - by0;
        const bool coin = (u < 3 || u >= l - 3) && (v < 3 || v >= h - 3);
        if (coin) return u + v < 2 ? 1.0 : 0.85 - 0.1 * (u >= l - 3);
        if (v == 0) return 0.8;
        if (u == 0 || v == h - 1) return 0.62;
        if (u == l - 1) return 0.4;
        if (std::abs(u - l / 2) < 2 && v >= h / 2 - 2 && v < h / 2 + 1) return 0.92;  // latch
        return 0.28 - 0.01 * v + 0.04 * (v < 3);
    });
    // The stencil on the olive crate, worn in places.
    static const char* const lettres[3][5] = {
        {"X..X.", "X.X..", "XX...", "X.X..", "X..X."},
        {"XXXXX", "...X.", "..X..", ".X...", "XXXXX"},
        {"X...X", "XX.XX", "X.X.X", "X...X", "X...X"},
    };
    AccesPixels px(toile);
    const Couleur ambre = Sur565(Melange(palette::kAmbre, Rvb(120, 90, 60), 0.25));
    for (int l = 0; l < 3; ++l)
        for (int r = 0; r < 5; ++r)
            for (int i = 0; i < 5; ++i) {
                const int x = 196 + l * 7 + i, y = y0 + 5 + r;
                if (lettres[l][r][i] == 'X' && Bruit(x * 0.9, y * 0.9, 243) < 0.78)
                    px.Ecrit(x, y, ambre);
            }
}

// The lower right set's table, polished mahogany with a brass inlay, and the
// lamp standing on its end by the column: a brass foot and stem, an amber
// shade lit from inside, its light on the wall and in a pool on the table.
void PeintTable(Toile* toile) {
    const std::vector<Couleur> acajou = {Rvb(26, 8, 26), Rvb(70, 18, 34), Rvb(120, 40, 44),
                                         Rvb(178, 82, 58), Rvb(244, 176, 126)};
    const int x0 = kBordDroit - 8, y0 = kDessusBas, lampe = x0 + 16;
    PeintPixels(toile, x0, y0, kL, kH, acajou, [&](int x, int y) {
        const double grain = 0.05 * (Fractal(x / 40.0, y / 0.8, 2, 251) - 0.5);
        const double reflet = 0.3 * std::exp(-std::pow((x - lampe) / 26.0, 2));
        if (x == x0) return 0.72;
        if (x == x0 + 1) return 0.5;
        // Darker toward the room's corner.
        const double coin = 0.3 * std::exp(-(kL - x) / 40.0);
        if (y == y0) return 0.78 + reflet - coin;
        if (y < y0 + 4) return 0.6 + reflet + grain - 0.04 * (y - y0) - coin;
        if (y == y0 + 4) return 0.92 - coin;
        if (y == y0 + 7) return 0.74 - coin;  // the inlay
        return std::max(0.0, 0.4 - 0.03 * (y - y0 - 5) + grain - coin);
    });
}

void PeintLampe(Toile* toile) {
    cairo_t* cr = toile->cr;
    const int cx = kBordDroit + 8, pied = kDessusBas, abatHaut = pied - 32, abatBas = pied - 19;
    Halo(cr, cx, abatBas, 30, 26, palette::kAmbre, 0.4);
    Halo(cr, cx + 14, pied + 2, 36, 5, palette::kAmbre, 0.5);
    const std::vector<Couleur> laiton = {Rvb(40, 16, 30), Rvb(112, 60, 36), Rvb(204, 142, 62),
                                         Rvb(255, 224, 150)};
    const std::vector<Couleur> tissu = {Rvb(70, 20, 40), Rvb(156, 62, 44), Rvb(232, 132, 52),
                                        Rvb(255, 198, 104), Rvb(255, 242, 206)};
    // The foot and the stem, lit from the left.
    PeintPixels(toile, cx - 8, pied - 4, cx + 8, pied, laiton, [&](int x, int y) {
        if (y == pied - 4 && (x < cx - 6 || x >= cx + 6)) return -1.0;
        return (y == pied - 4 ? 0.85 : 0.55) - 0.035 * (x - cx + 8) + 0.05 * (y == pied - 1);
    });
    PeintPixels(toile, cx - 1, abatBas, cx + 1, pied - 4, laiton,
                [&](int x, int) { return x < cx ? 0.9 : 0.35; });
    // The shade: a cone of fabric, brighter toward its open lower rim.
    PeintPixels(toile, cx - 13, abatHaut, cx + 13, abatBas + 1, tissu, [&](int x, int y) {
        const double t = double(y - abatHaut) / (abatBas - abatHaut);
        const double demi = 6 + 6.5 * t;
        if (std::fabs(x + 0.5 - cx) > demi) return -2.0;
        if (y == abatBas) return 1.0;
        if (y == abatHaut) return 0.3;
        const double bord = std::fabs(x + 0.5 - cx) / demi;
        return 0.38 + 0.42 * t - 0.22 * bord * bord - 0.06 * (x > cx);
    });
}

void PeintSol(Toile* toile) {
    cairo_t* cr = toile->cr;
    PeintBois(toile, 0, kPlinthe, kL, kSol, 0.55, 0.3, 221);
    cairo_set_source_rgba(cr, 1, 0.85, 0.6, 0.5);
    cairo_rectangle(cr, 0, kPlinthe, kL, 1);
    cairo_fill(cr);
    PeintBois(toile, 0, kSol, kL, kH, 0.5, 0.28, 222);
    // Boards in perspective towards the middle of the room.
    cairo_set_line_width(cr, 1);
    for (int i = -14; i <= 14; ++i) {
        cairo_move_to(cr, 320 + i * 30, kSol);
        cairo_line_to(cr, 320 + i * 52, kH);
    }
    cairo_set_source_rgba(cr, 0.08, 0.03, 0.02, 0.7);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 0.06, 0.02, 0.02, 0.85);
    cairo_rectangle(cr, 0, kSol, kL, 2);
    cairo_fill(cr);
}

// The magenta tube runs along the ceiling above the frame: only its light
// shows, washing down the top of the wall, so the upper sets stand with
// clear wall over them.
void PeintLumiereHaute(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 34);
    cairo_pattern_add_color_stop_rgba(p, 0, palette::kMagenta.r, palette::kMagenta.g,
                                      palette::kMagenta.b, 0.34);
    cairo_pattern_add_color_stop_rgba(p, 0.35, palette::kMagenta.r, palette::kMagenta.g,
                                      palette::kMagenta.b, 0.12);
    cairo_pattern_add_color_stop_rgba(p, 1, palette::kMagenta.r, palette::kMagenta.g,
                                      palette::kMagenta.b, 0);
    cairo_set_source(cr, p);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_rectangle(cr, 0, 0, kL, 34);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pattern_destroy(p);
}

// The group's name in neon on the wall between the lower sets, its letters
// stacked one under the other in magenta tubes, framed by a cyan tube, so
// that it shows through the column all the while the sets play.
void PeintEnseigne(Toile* toile) {
    cairo_t* cr = toile->cr;
    // Each letter one bent tube, 32 wide and 34 tall, drawn along its middle.
    const double haut = 262, pas = 44, g = 304, d = 336;
    auto lettres = [haut, pas, g, d](cairo_t* cr) {
        for (int i = 0; i < 4; ++i) {
            const double h = haut + i * pas, b = h + 34, m = h + 16;
            cairo_new_sub_path(cr);
            if (i == 0 || i == 3) {
                CheminArrondi(cr, g, h, d - g, b - h, 13);
            } else if (i == 1) {
                cairo_move_to(cr, g, b);
                cairo_line_to(cr, g, h);
                cairo_line_to(cr, d - 12, h);
                cairo_curve_to(cr, d + 1, h, d + 1, m, d - 12, m);
                cairo_line_to(cr, g, m);
                cairo_move_to(cr, d - 14, m);
                cairo_line_to(cr, d, b);
            } else {
                cairo_move_to(cr, g, b);
                cairo_line_to(cr, g, h);
                cairo_line_to(cr, d - 13, h);
                cairo_curve_to(cr, d - 1, h, d - 1, m, d - 13, m);
                cairo_line_to(cr, g, m);
                cairo_move_to(cr, d - 13, m);
                cairo_curve_to(cr, d + 1, m, d + 1, b, d - 13, b);
                cairo_line_to(cr, g, b);
            }
        }
    };
    // Glow on the wall, the tube's glass, its colour and its white core.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    {
        cairo_surface_t* lueur = cairo_image_surface_create(CAIRO_FORMAT_A8, kL, kH);
        cairo_t* m = cairo_create(lueur);
        lettres(m);
        cairo_set_line_width(m, 9);
        cairo_set_line_join(m, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(m);
        cairo_destroy(m);
        FlouSurface(lueur, 6);
        cairo_set_source_rgba(cr, palette::kMagenta.r, palette::kMagenta.g, palette::kMagenta.b,
                              0.8);
        cairo_mask_surface(cr, lueur, 0, 0);
        cairo_surface_destroy(lueur);
    }
    const struct {
        double largeur;
        Couleur c;
        double a;
    } passes[] = {{12, palette::kMagenta, 0.18},
                  {5.5, Melange(palette::kMagenta, Rvb(0, 0, 0), 0.35), 1},
                  {3.6, palette::kMagenta, 1},
                  {2, Melange(palette::kMagenta, Rvb(255, 255, 255), 0.55), 1},
                  {0.9, Rvb(255, 240, 250), 1}};
    for (const auto& p : passes) {
        lettres(cr);
        cairo_set_source_rgba(cr, p.c.r, p.c.g, p.c.b, p.a);
        cairo_set_line_width(cr, p.largeur);
        cairo_stroke(cr);
    }
    // The clips holding each letter to the wall.
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, g - 3, haut + i * pas + 24, 6, 3);
        cairo_rectangle(cr, d - 3, haut + i * pas + 6, 6, 3);
    }
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.65);
    cairo_fill(cr);
    // The frame: a thin cyan tube, its glow, its white core.
    for (int passe = 0; passe < 3; ++passe) {
        CheminArrondi(cr, 296.5, haut - 10.5, 47, 4 * pas + 7, 9);
        const Couleur c = passe == 2 ? Rvb(225, 250, 255) : palette::kCyan;
        cairo_set_source_rgba(cr, c.r, c.g, c.b, passe == 0 ? 0.22 : 1);
        cairo_set_line_width(cr, passe == 0 ? 7 : passe == 1 ? 2.2 : 0.8);
        cairo_stroke(cr);
    }
}

// Where the sets stand, a dark contact shadow under each, on the shelf's
// top face or on the floor, darkest under the feet. Kept tight to the
// support: the room is seen empty before the sets come, and the wall behind
// them carries no shadow that would show them before they are there.
void OmbresContact(cairo_t* cr) {
    const Cadre k = kCaissonTV;
    for (const auto& p : kPostes) {
        const double sol = p[1] + kBasPiedsTV;
        cairo_save(cr);
        cairo_translate(cr, p[0] + k.x + k.largeur / 2.0 + 2, sol + 1);
        cairo_scale(cr, k.largeur / 2.0 + 4, 3);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        OmbreDouce(cr, kL, kH, 0, 0, 2, Rvb(4, 0, 10), 0.7);
        cairo_new_path(cr);
        for (int pied : kPiedsTV) {
            cairo_rectangle(cr, p[0] + pied - 1, sol, kLargeurPiedTV + 4, 3);
            OmbreDouce(cr, kL, kH, 1, 0, 1, Rvb(2, 0, 6), 1.0);
            cairo_new_path(cr);
        }
    }
}

// The party flyer: a sunset over a grid in the title's colours, then its
// lines of lettering, each fitted inside the paper with a margin.
void PeintAffiche(cairo_t* cr, bool avecTexte) {
    const Cadre a = kAffiche;
    // Its shadow on the wall, then the paper.
    cairo_set_source_rgba(cr, 0.02, 0, 0.05, 0.55);
    cairo_rectangle(cr, a.x + 3, a.y + 4, a.largeur, a.hauteur);
    cairo_fill(cr);
    cairo_rectangle(cr, a.x, a.y, a.largeur, a.hauteur);
    cairo_pattern_t* papier = cairo_pattern_create_linear(0, a.y, 0, a.y + a.hauteur);
    cairo_pattern_add_color_stop_rgb(papier, 0, 0.06, 0.02, 0.16);
    cairo_pattern_add_color_stop_rgb(papier, 0.45, 0.3, 0.05, 0.36);
    cairo_pattern_add_color_stop_rgb(papier, 0.5, 0.85, 0.2, 0.55);
    cairo_pattern_add_color_stop_rgb(papier, 1, 0.1, 0.02, 0.2);
    cairo_set_source(cr, papier);
    cairo_fill(cr);
    cairo_pattern_destroy(papier);
    // The sun, striped, on the horizon; the grid below it.
    const double sx = a.x + a.largeur / 2.0, sy = a.y + 90;
    cairo_save(cr);
    cairo_rectangle(cr, a.x, a.y, a.largeur, a.hauteur);
    cairo_clip(cr);
    cairo_arc(cr, sx, sy, 17, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    cairo_pattern_t* soleil = cairo_pattern_create_linear(0, sy - 17, 0, sy);
    cairo_pattern_add_color_stop_rgb(soleil, 0, 1, 0.9, 0.35);
    cairo_pattern_add_color_stop_rgb(soleil, 1, 1, 0.3, 0.55);
    cairo_set_source(cr, soleil);
    cairo_fill(cr);
    cairo_pattern_destroy(soleil);
    cairo_set_source_rgb(cr, 0.3, 0.05, 0.36);
    for (int k = 0; k < 4; ++k) cairo_rectangle(cr, sx - 18, sy - 9 + k * 2.5, 36, 1 + k * 0.3);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, palette::kCyan.r, palette::kCyan.g, palette::kCyan.b, 0.8);
    cairo_set_line_width(cr, 0.8);
    for (int k = 0; k < 5; ++k) {
        const double y = sy + 2 + k * k * 1.6;
        cairo_move_to(cr, a.x, y);
        cairo_line_to(cr, a.x + a.largeur, y);
    }
    for (int k = -4; k <= 4; ++k) {
        cairo_move_to(cr, sx + k * 3, sy);
        cairo_line_to(cr, sx + k * 14, sy + 40);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // Edge of the paper, the tape at its corners.
    cairo_rectangle(cr, a.x + 0.5, a.y + 0.5, a.largeur - 1, a.hauteur - 1);
    cairo_set_source_rgba(cr, 1, 0.8, 0.95, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (int c = 0; c < 4; ++c) {
        const double x = c % 2 ? a.x + a.largeur - 5 : a.x - 3,
                     y = c / 2 ? a.y + a.hauteur - 4 : a.y - 3;
        cairo_rectangle(cr, x, y, 8, 7);
        cairo_set_source_rgba(cr, 0.95, 0.92, 0.8, 0.7);
        cairo_fill(cr);
    }
    if (!avecTexte) return;
    // The lettering: each line's ink box fitted into the paper less a margin.
    cairo_font_face_t* affiche = Police(kPoliceAffiche);
    struct Ligne {
        const char* texte;
        int milieu;
        double hauteur;
        Couleur couleur;
    };
    const Ligne lignes[] = {
        {"PARTY", a.y + 20, 18, palette::kAmbre},     {"2001", a.y + 50, 26, Rvb(220, 250, 255)},
        {"BRING", a.y + 142, 11, palette::kAmbre},    {"YOUR", a.y + 156, 11, palette::kAmbre},
        {"COMPUTER", a.y + 170, 11, palette::kAmbre},
    };
    const double marge = 5;
    for (const Ligne& l : lignes) {
        const double taille = TailleAjustee(cr, affiche, l.texte, a.largeur - 2 * marge, l.hauteur);
        CheminTexteCentre(cr, affiche, taille, l.texte, sx, l.milieu);
        cairo_set_source_rgba(cr, 0.1, 0.0, 0.15, 0.9);
        cairo_set_line_width(cr, 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, l.couleur.r, l.couleur.g, l.couleur.b);
        cairo_fill(cr);
    }
}

// The light the room gets from its own sources: the neon sign's magenta
// spills onto the wall round it, the shelf's edge above it and the floor
// below, each screen's glow onto the wall, shelf and floor round its set;
// then the corners, far from every source, sink into shadow.
void PeintReflets(cairo_t* cr) {
    Halo(cr, 320, 350, 120, 150, palette::kMagenta, 0.3);
    Halo(cr, 320, kEtagere + 8, 110, 22, palette::kMagenta, 0.22);
    Halo(cr, 320, kSol + 10, 170, 36, palette::kMagenta, 0.5);
    // Each screen lights its corner in the colour of what it shows: the
    // copper bars' violet, the scroll text's cyan, the harbour's sky blue
    // and the devil's fire, so that the four identical sets stand in four
    // different lights.
    const Couleur ecrans[4] = {Rvb(190, 70, 255), Rvb(30, 235, 215), Rvb(90, 130, 255),
                               Rvb(255, 96, 30)};
    for (int i = 0; i < 4; ++i) {
        const double cx = kPostes[i][0] + 145, cy = kPostes[i][1] + 105;
        Halo(cr, cx, cy, 250, 190, ecrans[i], 0.4);
        // Under the set, on its support's face (the lower ones' faces at
        // the frame's foot).
        Halo(cr, cx, std::min(kPostes[i][1] + kBasPiedsTV + 14, kH - 6), 170, 26, ecrans[i], 0.14);
    }
    cairo_pattern_t* coins = cairo_pattern_create_radial(320, 230, 180, 320, 230, 470);
    cairo_pattern_add_color_stop_rgba(coins, 0, 0.03, 0.0, 0.06, 0);
    cairo_pattern_add_color_stop_rgba(coins, 0.6, 0.03, 0.0, 0.06, 0.35);
    cairo_pattern_add_color_stop_rgba(coins, 1, 0.03, 0.0, 0.06, 0.75);
    cairo_set_source(cr, coins);
    cairo_paint(cr);
    cairo_pattern_destroy(coins);
}

ImageForgee DessinePiece(bool avecTexte) {
    Toile toile(kL, kH);
    cairo_t* cr = toile.cr;
    PeintMur(&toile);
    // A warm lamp glow in the middle of the room.
    Halo(cr, 320, 150, 360, 260, Rvb(150, 70, 40), 0.35);
    PeintLumiereHaute(cr);
    PeintEnseigne(&toile);
    PeintSol(&toile);
    PeintEtagere(&toile);
    PeintMeuble(&toile);
    // The cabinet hangs on the shelf's iron: one bracket by the column, one
    // in the middle, one at the wall's end, the outer two showing beside
    // the lower set.
    for (double x : {352.0, 492.0, 632.0}) PeintConsole(cr, x, kMeubleBas, 22);
    PeintCaisses(&toile);
    PeintTable(&toile);
    PeintReflets(cr);
    PeintLampe(&toile);
    OmbresContact(cr);
    // A spot of amber light from above on the poster.
    Halo(cr, kAffiche.x + kAffiche.largeur / 2.0, kAffiche.y + 60, 40, 110, palette::kAmbre, 0.25);
    PeintAffiche(cr, avecTexte);
    // A little grain over the whole room, so that its dark gradients break
    // up instead of stepping into bands at 16 bits.
    Finition f;
    f.grain = 2.5;
    return Finit(toile, "Fond", f);
}

}  // namespace

Cadre AffichePiece() {
    return kAffiche;
}

int EtagerePiece() {
    return kEtagere;
}

ImageForgee PieceTelevisions(bool avecTexte) {
    return DessinePiece(avecTexte);
}

void DessinePieceTelevisions(Recueil* recueil) {
    recueil->images.push_back(DessinePiece(true));
}

}  // namespace forge
