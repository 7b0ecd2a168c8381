// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/texts/plot_text.h"

#include "lab/texts/lab_text.h"

#include <cstddef>

namespace kvadrat::lab {
namespace {

std::u16string Side(bool left) { return left ? u"vlevo" : u"vpravo"; }

// A kind of roots as the object of "má" ("dvojici …").
std::u16string KindAsObject(RootKind kind) {
    switch (kind) {
        case RootKind::TwoReal: return u"dva různé reálné kořeny";
        case RootKind::Double: return u"jeden dvojnásobný kořen";
        case RootKind::ComplexPair: return u"dvojici komplexně sdružených kořenů";
        case RootKind::Linear: return u"jeden kořen přímky";
        case RootKind::None: return u"žádný kořen";
        case RootKind::Every: return u"každé x za kořen";
        case RootKind::InputError:
        case RootKind::Failure: break;
    }
    return u"žádný výsledek";
}

}  // namespace

std::u16string MethodCaptions(const std::vector<Method>& methods, std::optional<Format> format) {
    std::u16string out;
    for (std::size_t k = 0; k < methods.size(); ++k) {
        if (k > 0) out += k + 1 == methods.size() ? u" a " : u", ";
        out += MethodCaption(methods[k], format);
    }
    return out;
}

std::u16string NoPlotSentence(RootKind exact_kind) {
    switch (exact_kind) {
        case RootKind::None: return u"Pro a = b = 0 a c ≠ 0 nemá rovnice žádný kořen, a tak není co nakreslit.";
        case RootKind::Every: return u"Pro a = b = c = 0 je kořenem každé x, a tak není co nakreslit.";
        case RootKind::InputError:
            return u"Tlačítko 3 čte koeficienty s desetinnou tečkou a tento zápis odmítá, a tak není co nakreslit.";
        default: break;
    }
    return u"Koeficienty nejsou čísla, která program umí uložit, a tak není co nakreslit.";
}

std::u16string PlotTitle(const std::u16string& a, const std::u16string& b, const std::u16string& c) {
    return u"Graf y = a·x² + b·x + c pro a = " + a + u", b = " + b + u", c = " + c;
}

std::u16string OverviewHeading() { return u"Přehled: křivka, její vrchol a přesné kořeny"; }

std::u16string RootZoomHeading(int root, const std::u16string& root_text) {
    return u"Přiblížení ke kořeni " + RootName(root, false) + u" = " + root_text;
}

std::u16string VertexZoomHeading() { return u"Přiblížení k vrcholu: leží nad osou x, nebo pod ní?"; }

std::u16string RootName(int root, bool single) {
    if (single) return u"x";
    return root == 1 ? u"x1" : u"x2";
}

std::u16string OrdersText(int orders) {
    const std::u16string n = Ascii(std::to_string(orders));
    if (orders == 1) return u"o 1 řád";
    if (orders >= 2 && orders <= 4) return u"o " + n + u" řády";
    return u"o " + n + u" řádů";
}

std::vector<std::u16string> ArrowText(const std::u16string& names, const std::u16string& root,
                                      const std::u16string& value, bool left, int orders) {
    const std::u16string where =
        orders < 1 ? u"leží " + Side(left) + u" za okrajem obrázku"
                   : u"leží asi " + OrdersText(orders) + u" dál " + Side(left) + u", než sahá obrázek";
    return {names + u":", root + u" = " + value + u" " + where};
}

std::u16string NotFiniteWords(bool nan, bool negative) {
    if (nan) return u"neurčitá hodnota";
    return negative ? u"minus nekonečno" : u"nekonečno";
}

std::u16string NotDrawnText(const std::u16string& names, const std::u16string& root, const std::u16string& value) {
    return names + u": " + root + u" je " + value + u", do obrázku ho nelze zakreslit";
}

std::u16string KindSentence(RootKind kind, const std::u16string& x1, const std::u16string& x2) {
    switch (kind) {
        case RootKind::TwoReal:
            return u"Přesně má rovnice dva různé reálné kořeny, x1 = " + x1 + u" a x2 = " + x2 + u".";
        case RootKind::Double: return u"Přesně má rovnice jeden dvojnásobný kořen x = " + x1 + u".";
        case RootKind::ComplexPair:
            return u"Přesně má rovnice dvojici komplexně sdružených kořenů x1 = " + x1 + u" a x2 = " + x2 +
                   u": parabola osu x neprotíná, čárkovaná zrcadlená parabola ji protíná v re ± im.";
        case RootKind::Linear: return u"Pro a = 0 je křivkou přímka s jedním kořenem x = " + x1 + u".";
        default: break;
    }
    return u"Přesně má rovnice " + KindAsObject(kind) + u".";
}

std::u16string VertexSentence(const std::u16string& x, const std::u16string& y) {
    return u"Vrchol paraboly je v x = " + x + u", y = " + y + u".";
}

std::u16string AnswerSentence(const std::u16string& name, const std::u16string& root, const std::u16string& value,
                              Landing landing, int digits, int orders) {
    const std::u16string answer = name + u": " + root + u" = " + value;
    const std::u16string right = Ascii(std::to_string(digits));
    switch (landing) {
        case Landing::OnRoot: return answer + u" leží na přesném kořeni.";
        case Landing::Beside:
            return answer + u" leží vedle přesného kořene, správných platných číslic má " + right + u".";
        case Landing::Far:
            return answer + u" leží daleko od přesného kořene, asi " + OrdersText(orders) +
                   u" dál, než sahá přiblížení.";
        case Landing::NotDrawn: return name + u": " + root + u" je " + value + u" a v obrázku chybí.";
    }
    return answer + u".";
}

std::u16string NoRootsSentence(const std::u16string& name, const std::u16string& why) {
    return name + u": žádné kořeny k zakreslení (" + why + u").";
}

std::u16string RowKindWords(const RootsRow& row) {
    if (row.kind == RootKind::Failure) return u"selhání " + Ascii(FailureClassName(row.failure));
    if (row.kind == RootKind::InputError) return u"chyba v zadání";
    return KindAsObject(row.kind);
}

std::u16string WrongKindSentence(const std::u16string& names, RootKind kind) {
    return names + u" hlásí " + KindAsObject(kind) + u", přesně je to ale jinak: ukazuje to přiblížení k vrcholu.";
}

std::u16string LeftOutSentence(const std::vector<std::u16string>& headings, bool legend, bool arrows) {
    std::u16string list;
    for (const std::u16string& heading : headings) list += (list.empty() ? u"" : u"; ") + heading;
    if (legend) list += list.empty() ? u"legenda" : u"; legenda";
    if (arrows)
        list += list.empty() ? u"některé šipky k odpovědím za okrajem" : u"; některé šipky k odpovědím za okrajem";
    return u"Do této výšky se nevešlo: " + list + u".";
}

std::u16string VertexLegend() { return u"vrchol paraboly"; }

std::u16string MirrorLegend() {
    return u"čárkovaně: parabola zrcadlená podle výšky vrcholu, y = 2·yv − f(x); osu x protíná v re ± im";
}

std::u16string OriginLegend() { return u"tečkovaně: svislá přímka x = 0, osa y"; }

}  // namespace kvadrat::lab
