/*
 * Measures a window and lists what does not fit: cut texts, push buttons partly out of reach,
 * narrow grid columns, a window larger than TelaUtil. ProblemasDaJanela settles the layout, checks
 * what is visible, then brings the other pages of the stacks forward and checks again, with
 * Verificacao adding to one list over all the passes. TamanhoAoAbrir works apart from this and
 * computes the size a window would open with. Widths come from the fonts and style in use, so the
 * results vary with them.
 */
#include "app/tests/medidajanela.h"

#include "platform/base/formats.h"
#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/field.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QRegularExpression>
#include <QTextDocument>
#include <QToolButton>

namespace nvx::testes {

namespace {

// A widget without an object name goes by its class. Two nameless ones with the same message then
// give the same line, which falta keeps once.
QString nomeDe(const QWidget* w)
{
    const QString nome = w->objectName();
    return nome.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : nome;
}

// The text as drawn: mnemonics taken out, rich text reduced to its words.
QString textoVisivel(QString texto, bool richText)
{
    if (richText) {
        QTextDocument doc;
        doc.setHtml(texto);
        return doc.toPlainText();
    }
    // A doubled ampersand is parked as character 1 while the single ones are removed, then put
    // back as one: "A && &B" becomes "A & B".
    texto.replace(QLatin1String("&&"), QString(QChar(0x1)));
    texto.remove(QLatin1Char('&'));
    texto.replace(QChar(0x1), QLatin1Char('&'));
    return texto;
}

// The widest line counts, not the sum: lines of 40 and 65 pixels answer 65. "\r\n" splits into an
// extra empty line of width 0, which changes nothing.
int larguraTexto(const QFontMetrics& fm, const QString& texto)
{
    int maior = 0;
    for (const QString& linha : texto.split(QRegularExpression(QStringLiteral("[\r\n]"))))
        maior = qMax(maior, fm.horizontalAdvance(linha));
    return maior;
}

// The part of `w` a person can see inside the window: its rect cut by every
// container above it. The content of a scroll area counts as seen, since scrolling
// reaches it.
QRect parteVisivel(const QWidget* w, const QWidget* janela)
{
    QRect r(w->mapTo(janela, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != janela; p = p->parentWidget()) {
        const QWidget* avo = p->parentWidget();
        // True when p is the content of a scroll area, whose parent is the viewport and whose
        // grandparent is the area itself. The rect is then cut by the content but not by the
        // viewport or the window, so a field at y 900 of a content 1200 high stays whole.
        const bool conteudoRolavel = avo && qobject_cast<const QAbstractScrollArea*>(avo->parentWidget())
                                     && static_cast<const QAbstractScrollArea*>(avo->parentWidget())->viewport() == avo;
        r &= QRect(p->mapTo(janela, QPoint(0, 0)), p->size());
        if (conteudoRolavel)
            return r;
    }
    return r & janela->rect();
}

// Holds references, so the window and the list must outlive it. Its methods do not change the
// window; turning pages is left to ProblemasDaJanela.
struct Verificacao {
    QWidget& janela;
    QStringList& problemas;

    void falta(const QWidget* w, const QString& oque)
    {
        // Widgets outside the stacks are visited again in each page's pass, so a line already
        // listed is not added twice.
        const QString linha = nomeDe(&janela) + QStringLiteral(": ") + nomeDe(w) + QStringLiteral(" ") + oque;
        if (!problemas.contains(linha))
            problemas << linha;
    }

    // The text needs `largura` pixels besides what the widget draws around it.
    void cabe(const QWidget* w, const QString& texto, int largura, int extra)
    {
        const QRect visivel = parteVisivel(w, &janela);
        // The lesser of inner and visible width counts: 120 inside, 100 visible and an extra of 12
        // leave 88, so a text of 90 is reported as 90 of 88.
        const int disponivel = qMin(w->contentsRect().width(), visivel.width()) - extra;
        // Height is judged only when the width fits. The visible part must hold a line of the
        // font, or the whole widget if that is lower, and at least half the widget: with a font of
        // 16 and a widget of 40, 18 visible pixels are reported.
        if (largura > disponivel)
            falta(w, QStringLiteral("corta \"%1\" (%2 de %3 px)").arg(texto).arg(largura).arg(qMax(disponivel, 0)));
        else if (visivel.height() < qMin(w->fontMetrics().height(), w->height()) || visivel.height() < w->height() / 2)
            falta(w, QStringLiteral("corta \"%1\" na altura").arg(texto));
    }

    void rotulo(const QLabel* l)
    {
        if (l->text().isEmpty())
            return;
        // A word-wrapped text takes the lines it needs at the label's width.
        if (l->wordWrap()) {
            const int altura = l->heightForWidth(l->width());
            if (parteVisivel(l, &janela).height() < altura)
                falta(l, QStringLiteral("corta \"%1\" na altura (%2 de %3 px)")
                             .arg(l->text())
                             .arg(parteVisivel(l, &janela).height())
                             .arg(altura));
            return;
        }
        // For AutoText the label itself decides with mightBeRichText, so the same test tells how
        // the text is drawn.
        const bool rico = l->textFormat() == Qt::RichText
                          || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        // Without a buddy a plain text shows as it is, '&' and line breaks included.
        const QString texto = rico || l->buddy() ? textoVisivel(l->text(), rico) : l->text();
        // A negative indent, which is the default, means that none was set and counts as 0.
        cabe(l, texto, larguraTexto(l->fontMetrics(), texto), 2 * l->margin() + qMax(l->indent(), 0));
    }

    void botao(const QAbstractButton* b)
    {
        const QString texto = textoVisivel(b->text(), false);
        if (texto.isEmpty())
            return;
        const QStyle* s = b->style();
        // The allowance for an ordinary button. Check boxes and radio buttons replace it with
        // their indicator and spacing; an icon on the others adds its width and 4 more.
        int extra = 4;
        if (qobject_cast<const QCheckBox*>(b))
            extra = s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b)
                    + s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        else if (qobject_cast<const QRadioButton*>(b))
            extra = s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b)
                    + s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
        else if (auto* t = qobject_cast<const QToolButton*>(b)) {
            if (t->toolButtonStyle() == Qt::ToolButtonIconOnly)
                return;
            if (t->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !t->icon().isNull())
                extra += t->iconSize().width() + 4;
        } else if (!b->icon().isNull())
            extra += b->iconSize().width() + 4;
        cabe(b, texto, larguraTexto(b->fontMetrics(), texto), extra);
    }

    void grupo(const QGroupBox* g)
    {
        // A checkable group draws its indicator beside the title, hence the allowance of 28
        // against 12.
        const QString texto = textoVisivel(g->title(), false);
        if (!texto.isEmpty())
            cabe(g, texto, larguraTexto(g->fontMetrics(), texto), g->isCheckable() ? 28 : 12);
    }

    // Buttons wholly inside the window, where a click reaches them.
    void alcance(const QPushButton* b)
    {
        // One pixel cut from any side is enough to report the button. Inside a scroll area it is
        // compared with the content, so one reached by scrolling passes.
        const QRect r(b->mapTo(&janela, QPoint(0, 0)), b->size());
        if (parteVisivel(b, &janela) != r)
            falta(b, QStringLiteral("fora da janela (%1,%2 %3×%4 em %5×%6)")
                         .arg(r.x())
                         .arg(r.y())
                         .arg(r.width())
                         .arg(r.height())
                         .arg(janela.width())
                         .arg(janela.height()));
    }

    static bool ehDinheiro(const QString& titulo)
    {
        // Anchored at the start and open at the end: "Valor total" and "Valores" match,
        // "Quantidade total" does not.
        static const QRegularExpression re(QStringLiteral("^(pre[çc]o|pr\\.|valor|vl|vlr|total|r\\$|sub-?total|saldo|custo)"),
                                           QRegularExpression::CaseInsensitiveOption);
        return re.match(titulo.trimmed()).hasMatch();
    }

    static bool ehNome(const QString& titulo)
    {
        static const QRegularExpression re(
            QStringLiteral("^(nome|t[íi]tulo|raz[ãa]o social|cliente|fornecedor|editora|autor|descri[çc][ãa]o|vendedor|"
                           "munic[íi]pio|cidade)"),
            QRegularExpression::CaseInsensitiveOption);
        return re.match(titulo.trimmed()).hasMatch();
    }

    // Money and name columns show a whole price and a typical name, and their header.
    void colunas(const QTableView* v)
    {
        const QAbstractItemModel* m = v->model();
        if (!m)
            return;
        // Null for a model of another class; the titles alone then decide which columns are
        // checked.
        const auto* dsm = dynamic_cast<const db::DataSetModel*>(m);
        const QHeaderView* h = v->horizontalHeader();
        const QFontMetrics fmH(h->font());
        const QFontMetrics fm(v->font());
        const int margemH = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        // Qt leaves the focus margin plus 1 on each side of a cell's text. With a style value of 2
        // this gives 2 * (2 + 1) + 1 = 7.
        const int margem = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1) + 1;
        for (int c = 0; c < m->columnCount(); ++c) {
            if (v->isColumnHidden(c) || v->columnWidth(c) <= 0)
                continue;
            const QString titulo = m->headerData(c, Qt::Horizontal).toString();
            bool dinheiro = ehDinheiro(titulo);
            // A name column shows a typical name, or the whole field when it is shorter.
            QString tipico = QStringLiteral("LIVRARIA E PAPELARIA CENTRAL");
            if (dsm && dsm->dataSet() && dsm->fieldIndex(c) >= 0 && dsm->fieldIndex(c) < dsm->dataSet()->fieldCount()) {
                const db::Field& f = dsm->dataSet()->field(dsm->fieldIndex(c));
                // A currency field counts as money whatever its title says, and money wins over a
                // title that reads as a name.
                dinheiro = dinheiro || f.type() == db::FieldType::Currency;
                // With a field of size 10 the sample becomes "LIVRARIA E", so a short column is
                // not asked for room it cannot fill.
                if (f.type() == db::FieldType::String && f.size() > 0)
                    tipico = tipico.left(f.size());
            }
            const bool nome = !dinheiro && ehNome(titulo);
            if (!dinheiro && !nome)
                continue;
            if (dinheiro)
                tipico = formatMoney(1234.56);
            // Header and cells have their own fonts and margins, and the larger need wins: 60 for
            // the title and 72 for the price ask for 72.
            const int precisa = qMax(fmH.horizontalAdvance(titulo) + margemH, fm.horizontalAdvance(tipico) + margem);
            if (v->columnWidth(c) < precisa)
                falta(v, QStringLiteral("coluna \"%1\" estreita (%2 de %3 px para \"%4\")")
                             .arg(titulo)
                             .arg(v->columnWidth(c))
                             .arg(precisa)
                             .arg(tipico));
        }
    }

    void tamanho()
    {
        // The minimum counts on each axis, so a window is reported when its minimum exceeds the
        // screen even if its present size does not.
        const QSize s = janela.size().expandedTo(janela.minimumSize());
        if (s.width() > TelaUtil.width() || s.height() > TelaUtil.height())
            problemas << nomeDe(&janela)
                             + QStringLiteral(": %1×%2, maior que %3×%4")
                                   .arg(s.width())
                                   .arg(s.height())
                                   .arg(TelaUtil.width())
                                   .arg(TelaUtil.height());
    }

    // Everything shown on the pages now current.
    void visiveis()
    {
        for (QWidget* w : janela.findChildren<QWidget*>()) {
            // isVisibleTo asks whether the widget would show along with the window, so pages not
            // current are skipped. The window() test leaves out child dialogs, which are windows
            // of their own.
            if (!w->isVisibleTo(&janela) || w->window() != &janela)
                continue;
            if (auto* l = qobject_cast<QLabel*>(w))
                rotulo(l);
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                botao(b);
                if (auto* p = qobject_cast<QPushButton*>(b))
                    alcance(p);
            } else if (auto* g = qobject_cast<QGroupBox*>(w))
                grupo(g);
            else if (auto* t = qobject_cast<QTableView*>(w))
                colunas(t);
        }
    }
};

void assenta(QWidget& janela)
{
    // Activating the layouts and then handling the pending events brings the geometry up to date;
    // without this, a page just turned could be measured with its old sizes.
    for (QLayout* l : janela.findChildren<QLayout*>())
        l->activate();
    QApplication::processEvents();
}

// Makes `pagina` the current page of every page control above it.
void mostraPagina(QWidget* pagina, QWidget& janela)
{
    for (QWidget* w = pagina; w && w != &janela; w = w->parentWidget()) {
        auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!pilha)
            continue;
        // The stack inside a QTabWidget is turned through the tab widget, so that the tab bar
        // follows the page.
        if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget()))
            abas->setCurrentWidget(w);
        else
            pilha->setCurrentWidget(w);
    }
}

} // namespace

QSize TamanhoAoAbrir(QWidget& janela)
{
    // Qt holds the first size of a window to two thirds of the screen. Worked out here for a fixed
    // 1366 by 768, which gives 910 by 512 on any machine.
    const QSize doisTercos(1366 * 2 / 3, 768 * 2 / 3);
    QSize s = janela.sizeHint();
    if (janela.layout() && janela.layout()->hasHeightForWidth())
        s.setHeight(janela.layout()->totalHeightForWidth(s.width()));
    s = s.boundedTo(doisTercos);
    QSize minimo = janela.minimumSize();
    if (janela.layout())
        minimo = minimo.expandedTo(janela.layout()->totalMinimumSize());
    else
        minimo = minimo.expandedTo(janela.minimumSizeHint());
    // Applied after the limit, so the minimum wins: a hint of 1000 by 600 is cut to 910 by 512,
    // and a minimum of 950 by 400 makes it 950 by 512.
    return s.expandedTo(minimo);
}

QStringList ProblemasDaJanela(QWidget& janela)
{
    QStringList problemas;
    Verificacao v{janela, problemas};
    assenta(janela);
    v.tamanho();
    v.visiveis();
    // Each page of each page control in turn, the pages above it current.
    for (QStackedWidget* pilha : janela.findChildren<QStackedWidget*>()) {
        if (pilha->window() != &janela)
            continue;
        auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget());
        QWidget* antes = pilha->currentWidget();
        for (int i = 0; i < pilha->count(); ++i) {
            QWidget* pagina = pilha->widget(i);
            // The page already current is taken in by the pass over what surrounds it, and a
            // hidden tab offers the user no way to its page.
            if (pagina == antes || (abas && !abas->isTabVisible(abas->indexOf(pagina))))
                continue;
            mostraPagina(pagina, janela);
            // Still not visible once turned to, because something above it other than a page
            // control is hidden.
            if (!pagina->isVisibleTo(&janela))
                continue;
            assenta(janela);
            v.visiveis();
        }
        // Null for a stack that has no page, where there is nothing to put back.
        if (antes)
            mostraPagina(antes, janela);
    }
    assenta(janela);
    return problemas;
}

} // namespace nvx::testes
