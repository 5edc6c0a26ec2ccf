// The tournament draw sheet. On a display of 8 bits per pixel the bracket is painted; otherwise
// name and score windows are laid over a bracket picture of the tournament's size. Both only
// read the bracket.
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <string>

#include "platform/dialog/qt_dialog.h"
#include "players/tournament.h"
#include "players/tournament_dialogs.h"
#include "shell/dialog_helpers.h"
#include "shell/window_thread.h"
#include "host/host_state.h"
#include "players/players_state.h"

namespace {

constexpr int ID_OK = 1;
constexpr int ID_BRACKET = 1192, ID_TROPHY = 1195;
// The name plate ids skip over the trophy: node 2 has 1194 and node 3 starts at 1198, so node 15
// gets 1210. Score plates follow directly, from 1211 for node 2 to 1224 for node 15.
constexpr int ID_FIRST_NAME_PLATE = 1194, ID_SECOND_NAME_PLATE = 1198, ID_FIRST_SCORE_PLATE = 1211;
constexpr int BITMAP_TROPHY = 319;
constexpr int BITMAP_BRACKET_4 = 351, BITMAP_BRACKET_8 = 352, BITMAP_BRACKET_16 = 353;
constexpr int BITMAP_NAME_PLATE_4 = 354, BITMAP_NAME_PLATE_8 = 355, BITMAP_NAME_PLATE_16 = 356;
constexpr int BITMAP_SCORE_PLATE = 357;
constexpr int OK_GAP = 6;
constexpr int TROPHY_WIDTH = 80, TROPHY_HEIGHT = 100;
constexpr int CHAMPION_DX = 12, CHAMPION_DY = 106, CHAMPION_WIDTH = 90, CHAMPION_HEIGHT = 50;
constexpr int PAINTED_WIDTH = 640, PAINTED_HEIGHT = 440;
constexpr int MARGIN = 6, GAP = 10;

const QColor kPaper(250, 246, 232);
const QColor kInk(40, 40, 40);
const QColor kPlate(222, 208, 160);
const QColor kGold(212, 175, 55);

QString Text(const std::string& s) { return DlgText(s); }

// SheetRect's right and bottom lie just outside the rectangle, while QRect's right() and bottom()
// are the last pixels inside: left 10 and right 110 become a width of 100 and a right() of 109.
// Hence the + 1 where lines are drawn under a QRect.
QRect ToQRect(const SheetRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The trophy: the data folder's picture, else a drawn cup.
QPixmap TrophyPicture() {
  QPixmap p = DataBitmap(hostState.installDir, BITMAP_TROPHY);
  if (!p.isNull()) return p;
  QPixmap cup(TROPHY_WIDTH, TROPHY_HEIGHT);
  cup.fill(Qt::transparent);
  QPainter g(&cup);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(kInk, 1));
  g.setBrush(kGold);
  QPainterPath bowl;
  bowl.moveTo(12, 8);
  bowl.lineTo(68, 8);
  bowl.cubicTo(68, 48, 52, 58, 40, 58);
  bowl.cubicTo(28, 58, 12, 48, 12, 8);
  g.drawPath(bowl);
  g.setBrush(Qt::NoBrush);
  g.setPen(QPen(kGold, 4));
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. From 90 over
  // 180 degrees gives the left handle, and from 270 the right one.
  g.drawArc(2, 14, 16, 24, 90 * 16, 180 * 16);
  g.drawArc(62, 14, 16, 24, 270 * 16, 180 * 16);
  g.setPen(QPen(kInk, 1));
  g.setBrush(kGold);
  g.drawRect(35, 58, 10, 20);
  g.drawRect(22, 78, 36, 8);
  g.drawRect(16, 86, 48, 10);
  return cup;
}

// The bracket art of a size: the data folder's picture, else lines under every name
// rectangle joined to the rectangle of the match's winner.
QPixmap BracketPicture(const DrawSheetLayout& l) {
  // Any size other than 4 or 8 takes the picture for 16.
  const int id = l.players == 4 ? BITMAP_BRACKET_4 : l.players == 8 ? BITMAP_BRACKET_8 : BITMAP_BRACKET_16;
  QPixmap p = DataBitmap(hostState.installDir, id);
  if (!p.isNull()) return p;
  QPixmap art(l.width, l.height);
  art.fill(kPaper);
  QPainter g(&art);
  g.setPen(QPen(kInk, 1));
  // The bracket is a binary tree in an array: node 1 is the champion, the entrants of match m are
  // nodes 2m and 2m + 1, and the first-round names are the last half. With 8 players the lines run
  // under nodes 2 to 15, of which 8 to 15 are first-round names.
  for (int node = 2; node < 2 * l.players; ++node) {
    QRect r = ToQRect(l.names[node]);
    // A node below l.players has won a match and has a score, so its line runs on under the score
    // rectangle. First-round names have none.
    int right = node < l.players ? l.scores[node].right : r.right();
    g.drawLine(r.left(), r.bottom() + 1, right, r.bottom() + 1);
  }
  for (int m = 1; m < l.players; ++m) {
    const int a = 2 * m, b = a + 1;
    // The upright stands 4 pixels to the right of the pair, past the scores where there are any.
    const int joinX = (a < l.players ? l.scores[a].right : l.names[a].right) + 4;
    const int ya = l.names[a].bottom + 1, yb = l.names[b].bottom + 1;
    g.drawLine(joinX - 4, ya, joinX, ya);
    g.drawLine(joinX - 4, yb, joinX, yb);
    g.drawLine(joinX, ya, joinX, yb);
    // The final's bracket holds the trophy; every other match leads on to its winner's line.
    if (m > 1) {
      // Runs from the middle of the upright to the left edge of the winner's name, then up or down
      // to that name's underline.
      const QRect parent = ToQRect(l.names[m]);
      g.drawLine(joinX, (ya + yb) / 2, parent.left(), (ya + yb) / 2);
      g.drawLine(parent.left(), (ya + yb) / 2, parent.left(), parent.bottom() + 1);
    }
  }
  return art;
}

QPixmap PlatePicture(int id, QSize size) {
  QPixmap p = DataBitmap(hostState.installDir, id);
  // Stretches the picture to exactly the plate's size, without keeping its proportions.
  if (!p.isNull()) return p.scaled(size);
  QPixmap plate(size);
  plate.fill(kPlate);
  return plate;
}

// A transparent text window over the picture; a single line is cut with an ellipsis to fit.
QLabel* TextWindow(QWidget* parent, const char* name, QRect r, const QString& text, Qt::Alignment align,
                   bool wrap = false) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setAutoFillBackground(false);
  label->setAlignment(align | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
  label->setGeometry(r);
  label->setWordWrap(wrap);
  QFontMetrics metrics(label->font());
  label->setText(wrap ? text : metrics.elidedText(text, Qt::ElideRight, r.width()));
  // The tooltip keeps the full text for names the ellipsis has cut.
  label->setToolTip(text);
  label->show();
  return label;
}

QPushButton* OkButton(QDialog* dialog) {
  auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
  SetDlgItemId(ok, ID_OK);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->done(1); });
  return ok;
}

// --- the bitmap sheets ------------------------------------------------------------------------

class BitmapDrawSheet : public QDialog {
 public:
  // Children made later lie above earlier ones, so the order is part of the layout: first the
  // bracket, then the plates, then the texts over them. The size of the picture decides the size
  // of the sheet.
  BitmapDrawSheet(QWidget* owner, const DrawSheetLayout& l) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Tournament Draw Sheet"));
    setObjectName("DrawSheet");
    auto* bracket = new QLabel(this);
    SetDlgItemId(bracket, ID_BRACKET);
    QPixmap art = BracketPicture(l);
    bracket->setPixmap(art);
    bracket->setGeometry(0, 0, art.width(), art.height());

    const int platePicture = l.players == 4 ? BITMAP_NAME_PLATE_4 : l.players == 8 ? BITMAP_NAME_PLATE_8
                                                                                   : BITMAP_NAME_PLATE_16;
    auto* trophy = new QLabel(this);
    SetDlgItemId(trophy, ID_TROPHY);
    trophy->setPixmap(TrophyPicture());
    trophy->setGeometry(l.trophyX, l.trophyY, TROPHY_WIDTH, TROPHY_HEIGHT);
    trophy->hide();
    // A negative playerId marks a place nobody has reached yet. Node 1 is filled once there is a
    // champion, and only then do the trophy and the name beneath it appear.
    if (tournamentState.tournamentBracket[1].playerId >= 0) {
      trophy->show();
      QRect r(l.trophyX + CHAMPION_DX, l.trophyY + CHAMPION_DY, CHAMPION_WIDTH, CHAMPION_HEIGHT);
      TextWindow(this, "champion", r, Text(DrawSheetChampionText()), Qt::AlignHCenter, true);
    }
    // Covers the places reached by winning, which have a plate and a score. The first-round names
    // follow in the loop over the leaves.
    for (int node = 2; node < l.players; ++node) {
      const QRect nameRect = ToQRect(l.names[node]);
      const QRect scoreRect = ToQRect(l.scores[node]);
      auto* plate = new QLabel(this);
      SetDlgItemId(plate, node == 2 ? ID_FIRST_NAME_PLATE : ID_SECOND_NAME_PLATE + node - 3);
      plate->setPixmap(PlatePicture(platePicture, nameRect.size()));
      plate->setGeometry(nameRect);
      plate->hide();
      auto* scorePlate = new QLabel(this);
      SetDlgItemId(scorePlate, ID_FIRST_SCORE_PLATE + node - 2);
      scorePlate->setPixmap(PlatePicture(BITMAP_SCORE_PLATE, scoreRect.size()));
      scorePlate->setGeometry(scoreRect);
      scorePlate->hide();
      // The plates of an empty place have been made but stay hidden, so their control ids can
      // still be found.
      if (tournamentState.tournamentBracket[node].playerId < 0) continue;
      plate->show();
      scorePlate->show();
      const std::string name = "name" + std::to_string(node);
      TextWindow(this, name.c_str(), nameRect.adjusted(1, 1, -1, -1), Text(DrawSheetNameText(node)), Qt::AlignLeft);
      const std::string score = "score" + std::to_string(node);
      TextWindow(this, score.c_str(), scoreRect, Text(DrawSheetScoreText(node)), Qt::AlignHCenter);
    }
    // First-round names have no plates; their text lies directly on the picture.
    for (int leaf = l.players; leaf < 2 * l.players; ++leaf) {
      if (tournamentState.tournamentBracket[leaf].playerId < 0) continue;
      const std::string name = "name" + std::to_string(leaf);
      TextWindow(this, name.c_str(), ToQRect(l.names[leaf]).adjusted(1, 1, -1, -1), Text(DrawSheetNameText(leaf)),
                 Qt::AlignLeft);
    }
    QPushButton* ok = OkButton(this);
    // Gives the button its final size first, since both the centring and the height of the sheet
    // are worked out from it.
    ok->adjustSize();
    ok->move((art.width() - ok->width()) / 2, art.height() + OK_GAP);
    setFixedSize(art.width(), art.height() + OK_GAP + ok->height() + OK_GAP);
  }
};

// --- the painted sheet ------------------------------------------------------------------------

class PaintedBracket : public QWidget {
 public:
  // The trophy is fetched once here, not on every repaint.
  explicit PaintedBracket(QWidget* parent) : QWidget(parent), trophy_(TrophyPicture()) {
    setObjectName("bracket");
  }

 protected:
  // Works everything out anew from the tournament state and the widget's size on each repaint.
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    g.fillRect(rect(), Qt::white);
    QFont font = g.font();
    font.setBold(true);
    g.setFont(font);
    g.setPen(Qt::black);
    g.setBackgroundMode(Qt::TransparentMode);
    const int n = tournamentState.tournamentPlayerCount;
    const int levels = BracketLevel(n);
    // Leaves before the divisions below when there is no round to draw.
    if (levels < 1) return;
    const int cw = width(), ch = height();
    // There is one column per round and one for the champion, with a gap between neighbours; the
    // 12 is the margin on both sides. At 640 by 440 with 8 players and 3 levels, w is (640 - 30 -
    // 12) / 4 = 149 and h is (440 - 12) / 8 = 53.
    const int w = (cw - GAP * levels - 12) / (levels + 1);
    const int h = (ch - 12) / n;

    // The champion's column.
    const int champX = MARGIN + levels * (w + GAP);
    const int champY = (ch - h) / 2;
    g.drawLine(champX, champY + h, champX + w, champY + h);
    if (tournamentState.tournamentBracket[1].playerId >= 0) {
      // The cup is only ever made smaller, to fit the column.
      QPixmap cup = trophy_.width() > w ? trophy_.scaledToWidth(w, Qt::SmoothTransformation) : trophy_;
      g.drawPixmap(champX + (w - cup.width()) / 2, MARGIN, cup);
      const QRect nameRow(champX, champY, w, h);
      g.drawText(nameRow, Qt::AlignHCenter | Qt::AlignBottom, Elided(g, DrawSheetNameText(1), w));
      g.drawText(nameRow.translated(0, h), Qt::AlignHCenter | Qt::AlignBottom, Bracketed(DrawSheetScoreText(1)));
    }

    // Rounds from the final leftwards: each pair's box spans its two rows.
    int topRow = champY;
    for (int round = 1; round <= levels; ++round) {
      const int x = MARGIN + (levels - round) * (w + GAP);
      // Half the distance between the pair's two rows. With h = 53 and 3 levels it is 106, 53 and
      // 26 for rounds 1 to 3, so from a champion's row at 193 the first box of each round starts
      // at 87, 34 and 8.
      const int e = h * (1 << (levels - round)) / 2;
      const int firstTop = topRow - e;
      const int boxHeight = h + 2 * e;
      // Each round to the left has twice as many boxes, so the distance between them halves: 428,
      // 214, 107 in the same example.
      const int step = (ch - 12) / (1 << (round - 1));
      const int first = LevelFirstNode(round);
      for (int p = 0; p < (1 << (round - 1)); ++p) {
        const int top = firstTop + p * step;
        // The leftmost column holds the first-round names, which no match has put there, so it is
        // drawn without scores.
        DrawEntry(g, first + 2 * p, x, top, w, h, round < levels);
        DrawEntry(g, first + 2 * p + 1, x, top + boxHeight - h, w, h, round < levels);
        const int middle = top + boxHeight / 2;
        // The two slanted lines start at the ends of the pair's underlines and meet at the middle
        // of the box, where the next column begins.
        g.drawLine(x + w, top + h, x + w + GAP, middle);
        g.drawLine(x + w, top + boxHeight, x + w + GAP, middle);
      }
      // The next round's first box is centred on this round's top row, so the value has to be
      // carried over.
      topRow = firstTop;
    }
  }

 private:
  static QString Bracketed(const std::string& score) { return QStringLiteral("(%1)").arg(Text(score)); }

  static QString Elided(QPainter& g, const std::string& s, int width) {
    // DrawEntry starts the name MARGIN pixels in, so that much less room is left for it.
    return g.fontMetrics().elidedText(Text(s), Qt::ElideRight, width - MARGIN);
  }

  // One entrant on its underline; above the first round also the score that put it there.
  void DrawEntry(QPainter& g, int node, int x, int top, int w, int h, bool withScore) {
    g.drawLine(x, top + h, x + w, top + h);
    // The underline is already drawn, so an open place shows as an empty line. The bound is tested
    // first because the node is used as an index right after it.
    if (node >= TOURNAMENT_NODES || tournamentState.tournamentBracket[node].playerId < 0) return;
    g.drawText(QRect(x + MARGIN, top, w - MARGIN, h), Qt::AlignLeft | Qt::AlignBottom,
               Elided(g, DrawSheetNameText(node), w));
    if (withScore)
      g.drawText(QRect(x, top + h, w, h), Qt::AlignHCenter | Qt::AlignBottom, Bracketed(DrawSheetScoreText(node)));
  }

  QPixmap trophy_;
};

class PaintedDrawSheet : public QDialog {
 public:
  explicit PaintedDrawSheet(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Tournament Draw Sheet"));
    setObjectName("DrawSheet");
    auto* bracket = new PaintedBracket(this);
    bracket->setGeometry(0, 0, PAINTED_WIDTH, PAINTED_HEIGHT);
    QPushButton* ok = OkButton(this);
    ok->adjustSize();
    ok->move((PAINTED_WIDTH - ok->width()) / 2, PAINTED_HEIGHT + OK_GAP);
    setFixedSize(PAINTED_WIDTH, PAINTED_HEIGHT + OK_GAP + ok->height() + OK_GAP);
  }
};

}  // namespace

int DrawSheetDlgProc(int dialogId, const std::string&) {
  if (!QApplication::instance()) return 0;
  // The sheets have their own fixed sizes; whatever closes one, it was shown.
  if (dialogId == DIALOG_DRAW_SHEET_PAINTED) {
    RunDialog<PaintedDrawSheet>(MODAL_REDRAW_AFTER);
    return 1;
  }
  // An id that is none of the sheets gives 0 players; if no layout is found for the count, nothing
  // is shown and the result is 0.
  const int players = dialogId == DIALOG_DRAW_SHEET_4_PLAYERS    ? 4
                      : dialogId == DIALOG_DRAW_SHEET_8_PLAYERS  ? 8
                      : dialogId == DIALOG_DRAW_SHEET_16_PLAYERS ? 16
                                                                 : 0;
  const DrawSheetLayout* layout = FindDrawSheetLayout(players);
  if (!layout) return 0;
  // The layout is read only while the sheet is being built; no reference to it is kept.
  RunDialog<BitmapDrawSheet>(MODAL_REDRAW_AFTER, *layout);
  return 1;
}
