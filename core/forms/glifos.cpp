/*
 * Draws the button and grid pictures in code with QPainter and carries out window commands for the
 * forms. A number picks a drawing function, pinta runs it on a transparent pixmap once per icon
 * size, and the finished QIcon is kept in a static table for later requests. LISTA_IMAGENS and
 * GlifosPendentes walk a form's buttons and set these icons from the Tag property. Separately,
 * ComandoDoEstado turns a change of window state into a command and ComandoSistemaPadrao executes
 * one, with a flag that turns away nested calls.
 */
#include "core/forms/glifos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QWidget>

#include <iterator>

namespace nvx::core {

namespace {

// Every picture is drawn on a 32 by 32 grid and scaled to the size asked for.
constexpr double Grade = 32.0;

const QColor Vermelho(196, 32, 32);
const QColor Verde(34, 139, 34);
const QColor Contorno(60, 60, 60);

// Round caps reach half the pen width past the end points, so drawings must leave room for them: a
// line of width 6 ending at 24 extends to about 27 of the 32 units.
QPen traco(const QColor& cor, double largura)
{
    return QPen(cor, largura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void excluir(QPainter& p)
{
    p.setPen(traco(Vermelho, 6));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

void sair(QPainter& p)
{
    // A door left ajar and an arrow going out through it.
    p.setPen(traco(QColor(101, 67, 33), 2));
    p.setBrush(QColor(222, 196, 150));
    p.drawRect(QRectF(4, 3, 15, 26));
    p.setBrush(QColor(160, 110, 60));
    p.drawPolygon(QPolygonF({QPointF(4, 3), QPointF(12, 6), QPointF(12, 29), QPointF(4, 29)}));
    p.setPen(traco(Verde, 4));
    // The shaft stops at 26, inside the head that spans 23 to 30, so its round end stays hidden
    // under the triangle drawn next.
    p.drawLine(QPointF(15, 16), QPointF(26, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(Verde);
    p.drawPolygon(QPolygonF({QPointF(30, 16), QPointF(23, 9), QPointF(23, 23)}));
}

void incluir(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Verde);
    p.drawRoundedRect(QRectF(4, 13, 24, 6), 2, 2);
    p.drawRoundedRect(QRectF(13, 4, 6, 24), 2, 2);
}

void visualizar(QPainter& p)
{
    // An eye.
    QPainterPath olho;
    olho.moveTo(2, 16);
    olho.quadTo(16, 2, 30, 16);
    olho.quadTo(16, 30, 2, 16);
    p.setPen(traco(Contorno, 2));
    p.setBrush(Qt::white);
    p.drawPath(olho);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 100, 190));
    p.drawEllipse(QPointF(16, 16), 6, 6);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(16, 16), 2.5, 2.5);
}

void criterios(QPainter& p)
{
    // A funnel.
    p.setPen(traco(Contorno, 2));
    p.setBrush(QColor(235, 170, 40));
    p.drawPolygon(QPolygonF({QPointF(3, 5), QPointF(29, 5), QPointF(19, 16), QPointF(19, 28),
                             QPointF(13, 24), QPointF(13, 16)}));
}

void imprimir(QPainter& p)
{
    p.setPen(traco(Contorno, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(QColor(150, 150, 150));
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 19, 14, 10));
    p.drawLine(QPointF(12, 23), QPointF(20, 23));
    p.drawLine(QPointF(12, 26), QPointF(20, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(Verde);
    p.drawEllipse(QPointF(25, 15), 1.5, 1.5);
}

void alterar(QPainter& p)
{
    // A pencil, point down to the left.
    p.translate(16, 16);
    // The pencil is laid out flat around the origin with its tip at (-15, 0); this
    // quarter-right-angle turn to the left brings the tip to about (5, 27) on the grid. The
    // transform is not undone, so the drawing relies on pinta giving it a painter of its own.
    p.rotate(-45);
    p.setPen(traco(Contorno, 1.5));
    p.setBrush(QColor(245, 200, 40));
    p.drawRect(QRectF(-7, -4, 18, 8));
    p.setBrush(QColor(240, 140, 160));
    p.drawRect(QRectF(11, -4, 4, 8));
    p.setBrush(QColor(240, 215, 170));
    p.drawPolygon(QPolygonF({QPointF(-7, -4), QPointF(-15, 0), QPointF(-7, 4)}));
    p.setPen(Qt::NoPen);
    p.setBrush(Contorno);
    p.drawPolygon(QPolygonF({QPointF(-12, -1.5), QPointF(-15, 0), QPointF(-12, 1.5)}));
}

void ok(QPainter& p)
{
    p.setPen(traco(Verde, 6));
    p.drawPolyline(QPolygonF({QPointF(6, 17), QPointF(13, 24), QPointF(26, 8)}));
}

void cancelar(QPainter& p)
{
    p.setPen(traco(Vermelho, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 5, 22, 22));
    p.drawLine(QPointF(9, 9), QPointF(23, 23));
}

void previa(QPainter& p)
{
    // A page with a magnifying glass over it.
    p.setPen(traco(Contorno, 1.5));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(17, 2), QPointF(22, 7), QPointF(22, 27), QPointF(4, 27)}));
    p.setPen(traco(QColor(150, 150, 150), 1.5));
    for (double y = 9; y <= 21; y += 4)
        p.drawLine(QPointF(7, y), QPointF(17, y));
    p.setPen(traco(Contorno, 2));
    // The alpha of 220 lets the lines of the page show faintly through the lens.
    p.setBrush(QColor(180, 220, 250, 220));
    p.drawEllipse(QPointF(20, 20), 6, 6);
    p.setPen(traco(Contorno, 4));
    p.drawLine(QPointF(24.5, 24.5), QPointF(29, 29));
}

// The pictures of ImagemSN.
void semGrupo(QPainter& p)
{
    // A single sheet, plain.
    p.setPen(traco(Contorno, 1.5));
    p.setBrush(QColor(245, 245, 245));
    p.drawRect(QRectF(9, 5, 14, 22));
}

void emitido(QPainter& p)
{
    // A printed sheet: lines of text and a blue bar code at the foot.
    semGrupo(p);
    p.setPen(traco(QColor(150, 150, 150), 1.5));
    for (double y = 10; y <= 16; y += 3)
        p.drawLine(QPointF(12, y), QPointF(20, y));
    p.setPen(traco(QColor(40, 100, 190), 1.5));
    for (double x = 12; x <= 20; x += 2)
        p.drawLine(QPointF(x, 20), QPointF(x, 24));
}

void retornado(QPainter& p)
{
    // A sheet with a green arrow coming back to it.
    semGrupo(p);
    p.setPen(traco(Verde, 3));
    p.drawLine(QPointF(28, 16), QPointF(17, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(Verde);
    p.drawPolygon(QPolygonF({QPointF(12, 16), QPointF(18, 10), QPointF(18, 22)}));
}

void agrupado(QPainter& p)
{
    // Three sheets stacked.
    p.setPen(traco(Contorno, 1.5));
    // Drawn from back to front: i = 2 puts the rearmost sheet at (14, 10) and i = 0 the yellow one
    // at (6, 4), on top of the others.
    for (int i = 2; i >= 0; --i) {
        p.setBrush(i == 0 ? QColor(255, 236, 160) : QColor(245, 245, 245));
        p.drawRect(QRectF(6 + 4 * i, 4 + 3 * i, 14, 20));
    }
}

using Desenho = void (*)(QPainter&);

// Numbers without a drawing, such as 6, give null, which glifo turns into a null icon.
Desenho desenhoDe(int tag)
{
    switch (tag) {
    case 1: return excluir;
    case 2: return sair;
    case 3: return incluir;
    case 4: return visualizar;
    case 5: return criterios;
    case 7: return imprimir;
    case 8: return alterar;
    case 9: return ok;
    case 10: return cancelar;
    case 16: return previa;
    default: return nullptr;
    }
}

// Runs one drawing on a transparent square of `lado` pixels. The painter is scaled from the grid,
// so at 16 pixels the factor is 0.5 and a pen of width 6 comes out 3 pixels wide. Each call has a
// fresh painter, so no pen, brush or transform passes from one drawing to the next.
QPixmap pinta(Desenho desenho, int lado)
{
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(lado / Grade, lado / Grade);
    desenho(p);
    return pm;
}

// A button whose property is missing or is not a number answers 0, which aplica skips.
int tagDe(const QAbstractButton* b)
{
    bool numero = false;
    const int tag = b->property("Tag").toInt(&numero);
    return numero ? tag : 0;
}

// Searches the whole tree of children, not just the direct ones. With `soSemGlifo` a button that
// already has an icon is left alone, which keeps icons a screen set itself; without it the icon is
// replaced.
void aplica(QWidget* form, bool soSemGlifo)
{
    if (!form)
        return;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        const int tag = tagDe(b);
        if (tag <= 0 || (soSemGlifo && !b->icon().isNull()))
            continue;
        const QIcon icone = glifo(tag);
        // A number without a picture leaves the button's present icon in place instead of clearing
        // it.
        if (!icone.isNull())
            b->setIcon(icone);
    }
}

// The windows that make up the program on the screen: main window and dialogs, not
// menus, tool tips or splash screens.
bool janelaDoPrograma(const QWidget* w)
{
    const Qt::WindowType tipo = w->windowType();
    return w->isWindow() && w->isVisible() && (tipo == Qt::Window || tipo == Qt::Dialog);
}

// Minimising or restoring the other windows makes them report their own change of
// state; only the first command is carried out.
bool emCurso = false;

} // namespace

// The icon holds drawings at 16, 24 and 32 pixels, so that Qt can pick a fitting size instead of
// stretching a single one.
QIcon glifo(int tag)
{
    static QHash<int, QIcon> feitos;
    const auto achado = feitos.constFind(tag);
    if (achado != feitos.constEnd())
        return *achado;
    QIcon icone;
    if (Desenho desenho = desenhoDe(tag)) {
        for (int lado : {16, 24, 32})
            icone.addPixmap(pinta(desenho, lado));
    }
    // Null icons are stored as well, so an unknown number is looked up in the switch only once.
    feitos.insert(tag, icone);
    return icone;
}

// Kept apart from the table of glifo because the same number means another picture here: 1 is a
// plain sheet, not the delete cross.
QIcon ImagemSN(int n)
{
    static QHash<int, QIcon> feitas;
    const auto achada = feitas.constFind(n);
    if (achada != feitas.constEnd())
        return *achada;
    // The position in this array is the number callers pass, so the order must not change. New
    // pictures go at the end; the bound below follows the array's size.
    constexpr Desenho desenhos[] = {ok, semGrupo, emitido, retornado, agrupado};
    QIcon icone;
    if (n >= 0 && n < int(std::size(desenhos))) {
        for (int lado : {16, 24})
            icone.addPixmap(pinta(desenhos[n], lado));
    }
    feitas.insert(n, icone);
    return icone;
}

void LISTA_IMAGENS(QWidget* form)
{
    aplica(form, false);
}

void GlifosPendentes(QWidget* form)
{
    aplica(form, true);
}

void ComandoSistemaPadrao(QWidget& form, ComandoSistema comando)
{
    if (emCurso)
        return;
    // Clears the flag on every way out of the function, exceptions included; a flag left set would
    // make all later commands be ignored.
    struct EmCurso {
        EmCurso() { emCurso = true; }
        ~EmCurso() { emCurso = false; }
    } guarda;
    switch (comando) {
    case ComandoSistema::Minimizar:
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Adding the minimised bit keeps the others, so a maximised window is still marked
            // maximised when it is restored. Windows already minimised are skipped.
            if (janelaDoPrograma(w) && !w->isMinimized())
                w->setWindowState(w->windowState() | Qt::WindowMinimized);
        }
        // The loop passes over the form when it is not a visible main window or dialog, so it is
        // minimised here if that has not happened yet.
        if (!form.isMinimized())
            form.setWindowState(form.windowState() | Qt::WindowMinimized);
        break;
    case ComandoSistema::Maximizar:
        if (!form.isMaximized())
            form.showMaximized();
        break;
    case ComandoSistema::Fechar:
        form.close();
        break;
    case ComandoSistema::Restaurar:
        // The other windows come back as they were (the main window maximised, as a
        // rule); the form itself goes back to its normal size.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != &form && janelaDoPrograma(w) && w->isMinimized())
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        }
        // Left out of the loop above because showNormal clears both the minimised and the
        // maximised state, while the other windows lose only the minimised one.
        form.showNormal();
        break;
    case ComandoSistema::Mover:
    case ComandoSistema::Dimensionar:
    case ComandoSistema::MenuTeclado:
        break;
    }
}

// Compares the minimised bit first because a minimised window may also carry the maximised one.
// Going from maximised to minimised and maximised is Minimizar, and the way back is Restaurar, not
// Maximizar.
std::optional<ComandoSistema> ComandoDoEstado(Qt::WindowStates antes, Qt::WindowStates agora)
{
    const bool minAntes = antes.testFlag(Qt::WindowMinimized);
    const bool minAgora = agora.testFlag(Qt::WindowMinimized);
    if (minAgora && !minAntes)
        return ComandoSistema::Minimizar;
    if (minAntes && !minAgora)
        return ComandoSistema::Restaurar;
    // Minimised before and after: a change of the maximised bit alone is not visible and gives no
    // command.
    if (minAgora)
        return std::nullopt;
    const bool maxAntes = antes.testFlag(Qt::WindowMaximized);
    const bool maxAgora = agora.testFlag(Qt::WindowMaximized);
    if (maxAgora && !maxAntes)
        return ComandoSistema::Maximizar;
    if (maxAntes && !maxAgora)
        return ComandoSistema::Restaurar;
    return std::nullopt;
}

} // namespace nvx::core
