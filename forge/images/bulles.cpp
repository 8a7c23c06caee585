// Bubbles pictures: the three bubble displacement maps and the swirl that
// orders the closing dissolve; the underwater scene and the room the
// television sets stand in are drawn in files of their own.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "forge_images.h"

namespace forge {

namespace {

// How a bubble bends the water behind it. The routine carries every pixel
// of the bubble down and to the right, so the glass is made of how far:
// - a lens: a shift growing from the middle outwards, strongly enough that a
//   straight stalk behind the bubble bows inside it; its rings of equal shift
//   are kept at least three pixels wide;
// - a rim a few pixels wide, of a much deeper shift, fetching the darker water
//   far below: the dark edge of a glass ball. It rises from the lens and falls
//   again at the very edge, each edge pixel's shift weighed by how much of it
//   the disc covers, so the ring is smooth rather than stepped;
// - a highlight: a crescent on the light's side and a dot opposite whose pixels
//   all fetch the same column, `reflet` pixels right of the map's left edge.
//   The underwater picture keeps a bright shaft of light there, under the
//   whole way the bubble rises, so the glass catches the light it shows.
// The blue field only holds shifts about 4 pixels apart; the lens is dithered
// between the two fields around the wanted shift in a seam at each step.
struct ProfilBulle {
    int cote;          // picture width and height
    double centre;     // shift in the middle, in pixels
    double bord;       // shift at the lens' edge, just inside the rim
    double rebord;     // shift at the crest of the rim
    double epaisseur;  // rim width in pixels
    double reflet;     // column the highlight fetches, from the map's left edge
    double angle;      // where the crescent lies round the rim (radians, y down)
    double arc;        // half its length, in radians
};

// The shift, in pixels, that the routine draws from a blue field.
double DecalageDuChamp(int champ) {
    return double(champ * 255 / 31 / 2);
}

// The nearest field to a shift.
int ChampProche(double voulu) {
    int champ = 0;
    while (champ < 31 &&
           std::abs(DecalageDuChamp(champ + 1) - voulu) < std::abs(DecalageDuChamp(champ) - voulu))
        ++champ;
    return champ;
}

// The lens alone at distance r: a shallow bowl opening towards the rim, its
// slope about one field (4 pixels) every five pixels, so that even with the
// dither's seam a new step of the shift comes at most every three pixels.
double DecalageLentille(const ProfilBulle& p, double rayon, double r, double* pente) {
    const double interieur = rayon - p.epaisseur;
    const double u = std::min(1.0, r / interieur);
    *pente = 1.15 * (p.bord - p.centre) * std::pow(u, 0.15) / interieur;
    return p.centre + (p.bord - p.centre) * std::pow(u, 1.15);
}

// How much of the rim's deeper shift a point at distance r takes: nothing in
// the lens, all of it on the crest, a little less at the very edge.
double PoidsRebord(const ProfilBulle& p, double rayon, double r) {
    const double crete = rayon - p.epaisseur / 2, demi = p.epaisseur / 2 + 1.0;
    const double t = (r - crete) / demi;
    return std::clamp(1.0 - t * t, 0.0, 1.0);
}

// The highlight's coverage of a point (dx, dy, in radii from the centre): a
// crescent along the rim on the light's side, a small dot down and right.
double Reflet(const ProfilBulle& p, double dx, double dy) {
    const double a = std::atan2(dy, dx), r = std::hypot(dx, dy);
    // The crescent: between 0.6 and 0.78 radii, thinning to its ends.
    const double ecart = std::remainder(a - p.angle, 2 * M_PI);
    const double largeur = 0.09 * std::max(0.0, 1.0 - (ecart * ecart) / (p.arc * p.arc));
    const double croissant = std::abs(r - 0.69) < largeur ? 1.0 : 0.0;
    const double point = std::hypot(dx - 0.47, dy - 0.47) < 0.075 ? 1.0 : 0.0;
    return std::max(croissant, point);
}

// A bubble map: black outside the disc. The routine reads a pixel's shift
// from the blue field of the pixel after it, so every pixel carries the field
// its left-hand neighbour needs, and the pixel just right of each row of the
// disc carries the rim's field alone (its own right-hand neighbour is black:
// it keeps the screen as it is). Red and green draw the bubble as glass for
// the contact sheet: a clear body, the dark rim and the highlight in white
// (the blue is the shift, so the glass is a sea green).
void DessineCarteBulle(Recueil* recueil, const char* nom, const ProfilBulle& profil) {
    const int cote = profil.cote;
    std::vector<uint16_t> pixels(size_t(cote) * cote, 0);
    const double c = (cote - 1) / 2.0, rayon = cote / 2.0 - 1.0;
    auto distance = [&](double x, double y) { return std::hypot(x - c, y - c); };
    auto dedans = [&](int x, int y) { return x >= 0 && x < cote && distance(x, y) <= rayon; };
    // Each pixel's field, and how much of it is highlight, seen on 4 x 4
    // points inside it.
    std::vector<int> champs(size_t(cote) * cote, 0);
    std::vector<double> eclat(size_t(cote) * cote, 0.0);
    for (int y = 0; y < cote; ++y) {
        for (int x = 0; x < cote; ++x) {
            if (!dedans(x, y)) continue;
            double somme = 0, poids = 0, reflet = 0, pente = 0;
            for (int j = 0; j < 4; ++j) {
                for (int i = 0; i < 4; ++i) {
                    const double px = x + (i + 0.5) / 4 - 0.5, py = y + (j + 0.5) / 4 - 0.5;
                    const double r = distance(px, py);
                    if (r > rayon + 0.5) continue;  // off the disc: the water as it is
                    double p;
                    const double lentille = DecalageLentille(profil, rayon, r, &p);
                    const double w = PoidsRebord(profil, rayon, r);
                    somme += lentille + (profil.rebord - lentille) * w;
                    poids = std::max(poids, w);
                    pente = std::max(pente, p);
                    reflet += Reflet(profil, (px - c) / rayon, (py - c) / rayon);
                }
            }
            const double voulu = somme / 16;
            reflet /= 16;
            int champ;
            if (reflet > 0.0 && reflet >= SeuilTrame(x, y)) {
                champ = ChampProche(std::clamp(profil.reflet - x, 4.0, 127.0));
                eclat[size_t(y) * cote + x] = 1.0;
            } else if (poids > 0.05) {
                champ = ChampProche(voulu);
            } else {
                // The lens: dithered in a seam a pixel and a half wide at each
                // step, so the water inside a ring stays whole.
                champ = 0;
                while (champ < 31 && DecalageDuChamp(champ + 1) <= voulu) ++champ;
                if (champ < 31) {
                    const double bas = DecalageDuChamp(champ), haut = DecalageDuChamp(champ + 1);
                    const double couture = std::max(1e-3, pente * 1.5);
                    const double part =
                        std::clamp((voulu - (bas + haut) / 2) / couture + 0.5, 0.0, 1.0);
                    if (part > SeuilTrame(x, y)) ++champ;
                }
            }
            champs[size_t(y) * cote + x] = std::max(1, champ);
        }
    }
    for (int y = 0; y < cote; ++y) {
        for (int x = 0; x < cote; ++x) {
            const bool voisinDedans = dedans(x - 1, y);
            if (!dedans(x, y) && !voisinDedans) continue;
            int r5 = 0, g6 = 0;
            if (dedans(x, y)) {
                const double r = distance(x, y) / rayon;
                const double v = std::clamp(
                    0.12 + 0.5 * std::pow(r, 8.0) + eclat[size_t(y) * cote + x], 0.0, 1.0);
                r5 = std::clamp(int(1 + 30 * v * v), 1, 31);
                g6 = std::clamp(int(8 + 55 * v), 1, 63);
            }
            const int b5 = voisinDedans ? champs[size_t(y) * cote + x - 1] : 0;
            pixels[size_t(y) * cote + x] = uint16_t((r5 << 11) | (g6 << 5) | b5);
        }
    }
    // No key: black is the routine's own "leave the water alone", so the
    // bubble's shape is its non-black pixels (the contact sheet shows the
    // rest as see-through).
    ImageForgee image = ImageDepuis565(nom, cote, cote, Cle::Aucune, pixels);
    for (size_t i = 0; i < pixels.size(); ++i) image.forme[i] = pixels[i] != 0;
    recueil->images.push_back(std::move(image));
}

// The swirl: a grey spiral whose value orders the dissolve, dark first. Grey
// levels of the 5-6-5 grid only, and at most level 60 so that every value stays
// below the dissolve's last threshold.
void DessineTourbillon(Recueil* recueil) {
    std::vector<uint16_t> pixels(640 * 480);
    const double cx = 320, cy = 240, rmax = std::hypot(320.0, 240.0);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const double r = std::hypot(x - cx, y - cy) / rmax;
            const double a = std::atan2(y - cy, x - cx) / (2 * M_PI) + 0.5;
            // Three arms winding inwards; the centre dissolves first.
            double s = a * 3 + r * 2.2;
            s -= std::floor(s);
            const double v = std::clamp(0.55 * r + 0.45 * s, 0.0, 1.0);
            const int g6 =
                std::clamp(int(std::floor(v * 60 + SeuilTrame(x, y))), 0, kTourbillonMax);
            pixels[size_t(y) * 640 + x] = uint16_t(((g6 >> 1) << 11) | (g6 << 5) | (g6 >> 1));
        }
    }
    recueil->images.push_back(
        ImageDepuis565("DisparitionTourbillon", 640, 480, Cle::Aucune, pixels));
}

}  // namespace

void DessineBulles(Recueil* recueil) {
    DessineFondMarin(recueil);
    DessineCarteBulle(recueil, "SpriteBullesGros", {128, 8, 52, 123, 3.0, 140, -2.36, 0.62});
    DessineCarteBulle(recueil, "SpriteBullesMoyen", {80, 6, 32, 102, 3.0, 150, -1.9, 0.26});
    DessineCarteBulle(recueil, "SpriteBullesPetit", {48, 4, 21, 78, 2.5, 50, -2.36, 0.62});
    DessineTourbillon(recueil);
    DessinePieceTelevisions(recueil);
}

}  // namespace forge
