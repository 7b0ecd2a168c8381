// SPDX-License-Identifier: GPL-3.0-or-later
// Every Czech text of the lab's picture: the methods' names in its legend,
// the sentence that stands in for a picture, the panels' headings, the
// arrows' distances in words and the phrases of its title and description.
//
//   OrdersText(1)  ->  "o 1 řád"
//   OrdersText(3)  ->  "o 3 řády"
//   OrdersText(291)  ->  "o 291 řádů"
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lab/compare/compare.h"
#include "lab/numbers/exact_roots.h"
#include "lab/texts/lab_text.h"

namespace kvadrat::lab {

// Several methods, each by the lab's MethodCaption, at one place: "A, B a C".
std::u16string MethodCaptions(const std::vector<Method>& methods, std::optional<Format> format = std::nullopt);

// Why there is no picture, for an exact kind that has nothing to draw
// (Failure, None, Every), or for texts button 3 refuses (InputError).
std::u16string NoPlotSentence(RootKind exact_kind);

std::u16string PlotTitle(const std::u16string& a, const std::u16string& b, const std::u16string& c);
// The panels' headings: the overview, the zoom on a root (1 or 2) and the one
// on the vertex.
std::u16string OverviewHeading();
std::u16string RootZoomHeading(int root, const std::u16string& root_text);
std::u16string VertexZoomHeading();

// "x1", "x2"; "x" for the one root of a line or a double root.
std::u16string RootName(int root, bool single);

// "o 291 řádů", with the noun's number as Czech wants it.
std::u16string OrdersText(int orders);
// The words beside an arrow at a panel's edge: the methods, then where.
std::vector<std::u16string> ArrowText(const std::u16string& names, const std::u16string& root,
                                      const std::u16string& value, bool left, int orders);
// An answer that is no finite number, in words (the document writes no
// "INF" or "NAN"), and the note that says it is not drawn.
std::u16string NotFiniteWords(bool nan, bool negative);
std::u16string NotDrawnText(const std::u16string& names, const std::u16string& root, const std::u16string& value);

// The description's sentences.
std::u16string KindSentence(RootKind kind, const std::u16string& x1, const std::u16string& x2);
std::u16string VertexSentence(const std::u16string& x, const std::u16string& y);
enum class Landing { OnRoot, Beside, Far, NotDrawn };
std::u16string AnswerSentence(const std::u16string& name, const std::u16string& root, const std::u16string& value,
                              Landing landing, int digits, int orders);
std::u16string NoRootsSentence(const std::u16string& name, const std::u16string& why);
// A row's kind in a few words ("selhání EInvalidOp", "chyba v zadání").
std::u16string RowKindWords(const RootsRow& row);
std::u16string WrongKindSentence(const std::u16string& names, RootKind kind);

// What a picture too low for all of it leaves out: the panels' headings, the
// legend and arrows to answers beyond the edge.
std::u16string LeftOutSentence(const std::vector<std::u16string>& headings, bool legend, bool arrows);

// The legend's other entries.
std::u16string VertexLegend();
std::u16string MirrorLegend();
// The dotted vertical line where x = 0.
std::u16string OriginLegend();

}  // namespace kvadrat::lab
