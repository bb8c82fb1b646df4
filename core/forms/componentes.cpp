/*
 * Builds and adjusts the widgets that screens create in code: buttons, labels, list grids,
 * scrolling tab pages and line edits. The functions keep no state in this unit; what must last is
 * stored on the widget, such as the widths recorded on a grid, or in signal connections tied to
 * the widget's life. CriaGradeLista joins a dataset, its model and LarguraColunas, which measures
 * the columns at once and again after model changes. DireitoUsuario stands apart and reads a right
 * from the shared user dataset.
 */
#include "core/forms/componentes.h"
#include <QLineEdit>
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"

#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/base/formats.h"
#include "platform/db/field.h"
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <algorithm>
#include <QLabel>
#include <QToolButton>
#include <QStyle>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QTableView>
#include <QPushButton>

namespace nvx::core {

QPushButton* CriaBotao(QWidget* pai, const char* nome, const char* texto, int tag, const char* dica)
{
    auto* b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    // With 0 the property is not set at all, so reading "Tag" gives an invalid variant.
    if (tag > 0)
        b->setProperty("Tag", tag);
    if (dica)
        b->setToolTip(QString::fromUtf8(dica));
    return b;
}

void RolaPaginas(QTabWidget* abas)
{
    for (int i = 0; i < abas->count(); ++i) {
        QWidget* pagina = abas->widget(i);
        QLayout* layout = pagina->layout();
        // A page without a layout is left as it is, since there is nothing to move.
        if (!layout)
            continue;
        // Has no parent until the scroll area takes ownership of it in setWidget.
        auto* conteudo = new QWidget;
        conteudo->setObjectName(pagina->objectName() + QStringLiteral("Conteudo"));
        // Takes the layout and the widgets in it off the page.
        conteudo->setLayout(layout);
        auto* area = new QScrollArea(pagina);
        area->setObjectName(pagina->objectName() + QStringLiteral("Rolagem"));
        area->setFrameShape(QFrame::NoFrame);
        // The content stretches with the page, and scroll bars appear only once the page is
        // smaller than the content's minimum size.
        area->setWidgetResizable(true);
        area->setWidget(conteudo);
        // A widget holds one layout at a time, so this one can be installed only because the old
        // layout has already moved to the content widget.
        auto* v = new QVBoxLayout(pagina);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(area);
    }
}

namespace {

const QString NomeTipico = QStringLiteral("LIVRARIA E PAPELARIA CENTRAL");

// A typical value of the field, as the grid shows it.
QString valorTipico(const db::Field& f)
{
    switch (f.type()) {
    case db::FieldType::Currency:
    case db::FieldType::Float: return formatMoney(99999.99);
    case db::FieldType::Date: return QStringLiteral("00/00/00");
    case db::FieldType::DateTime: return QStringLiteral("00/00/0000 00:00:00");
    case db::FieldType::Integer: return QStringLiteral("9999999");
    case db::FieldType::LargeInt: return QStringLiteral("9999999999999");
    case db::FieldType::Boolean: return QStringLiteral("False");
    case db::FieldType::String:
    case db::FieldType::Memo: {
        // A field of size 10 is measured with "LIVRARIA E"; a size of 0 means no known limit here
        // and takes the whole name.
        return f.size() > 0 ? NomeTipico.left(f.size()) : NomeTipico;
    }
    default: return QString();
    }
}

void ajustaColunas(QTableView* grade, const db::DataSetModel* m)
{
    const QFontMetrics fm(grade->font());
    const QFontMetrics fmTitulo(grade->horizontalHeader()->font());
    const int margem = 2 * (grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1) + 4;
    const int margemTitulo = 2 * grade->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grade) + 4;
    // A column still at this width counts as untouched and may be resized.
    const int padrao = grade->horizontalHeader()->defaultSectionSize();
    // The widths set here before: a column at another width got it from the screen.
    QVariantList postas = grade->property("LargurasPostas").toList();
    db::DataSet* ds = m->dataSet();
    for (int c = 0; c < m->columnCount(); ++c) {
        const int antes = c < postas.size() ? postas.at(c).toInt() : 0;
        // If this function set 80 and the screen later made it 120, the width is neither the
        // default nor 80, so the column is left alone.
        if (grade->columnWidth(c) != padrao && grade->columnWidth(c) != antes)
            continue;
        const int i = m->fieldIndex(c);
        // A field not known yet (its dataset not opened yet) is given the room of a
        // name, the widest value a list usually shows, until the opening tells its type.
        const bool conhecido = ds && i >= 0 && i < ds->fieldCount();
        const QString tipico = conhecido ? valorTipico(ds->field(i)) : NomeTipico;
        // The widest of title, typical value and 40 pixels wins, so a column with a short title
        // and no typical value stays visible.
        const int largura = std::max({fmTitulo.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()) + margemTitulo,
                                      fm.horizontalAdvance(tipico) + margem, 40});
        grade->setColumnWidth(c, largura);
        // Skipped columns leave gaps, filled with 0 to keep list positions equal to column
        // numbers: if only column 2 is set to 90, the list is 0, 0, 90.
        while (postas.size() <= c)
            postas << 0;
        postas[c] = largura;
    }
    // Kept on the grid itself, so the next run can tell its own widths from those the screen
    // chose.
    grade->setProperty("LargurasPostas", postas);
}

} // namespace

void LarguraColunas(QTableView* grade)
{
    // The grid's model, or one that only changes how its cells look, column for column.
    QAbstractItemModel* visto = grade->model();
    QAbstractItemModel* fonte = visto;
    // Steps down through any stack of identity proxies. Column numbers are the same at each level,
    // so widths measured on the source fit the grid.
    while (auto* p = qobject_cast<QIdentityProxyModel*>(fonte))
        fonte = p->sourceModel();
    auto* m = dynamic_cast<db::DataSetModel*>(fonte);
    if (!m)
        return;
    ajustaColunas(grade, m);
    // Listens to the model the grid shows, not the source beneath it. With the grid as context,
    // the connections end when it is destroyed.
    QObject::connect(visto, &QAbstractItemModel::modelReset, grade, [grade, m] { ajustaColunas(grade, m); });
    QObject::connect(visto, &QAbstractItemModel::columnsInserted, grade, [grade, m] { ajustaColunas(grade, m); });
}

QLabel* CriaRotulo(QWidget* pai, const char* nome, const char* texto)
{
    auto* l = new QLabel(QString::fromUtf8(texto), pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

QLabel* CriaRotulo(QWidget* pai, const char* nome, const char* texto, const QRect& lugar)
{
    QLabel* l = CriaRotulo(pai, nome, texto);
    // A place 50 wide with a text needing 72 gives a label 72 wide; position and height stay as
    // asked.
    l->setGeometry(lugar.x(), lugar.y(), qMax(lugar.width(), l->sizeHint().width()), lugar.height());
    return l;
}

namespace {

// Keeps what is typed into the edit in one case, the cursor where it was.
void MantemCaixa(QLineEdit* edit, QString (QString::*converte)() const&)
{
    // textEdited fires for the user's edits but not for setText, so the correction below does not
    // call this handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, converte](const QString& text) {
        const QString convertido = (text.*converte)();
        if (convertido == text)
            return;
        // setText moves the cursor to the end, so without saving it a letter typed mid-text would
        // throw the user out of place.
        const int pos = edit->cursorPosition();
        edit->setText(convertido);
        edit->setCursorPosition(pos);
    });
}

} // namespace

void Maiusculas(QLineEdit* edit)
{
    MantemCaixa(edit, &QString::toUpper);
}

QLineEdit* Minusculas(QLineEdit* edit)
{
    MantemCaixa(edit, &QString::toLower);
    return edit;
}

// Looks the user up by NOME and so may move the current row of DM->US, which is shared; a caller
// relying on that row must position it again.
bool DireitoUsuario(const char* coluna)
{
    // Refuses the right while the data module does not exist or its user dataset is closed.
    if (!DM || !DM->US.active())
        return false;
    // The row of the user logged in, wherever a screen left the dataset.
    if (!principal().vUsuario.isEmpty())
        DM->US.locate(QStringLiteral("NOME"), principal().vUsuario);
    if (DM->US.isEmpty())
        return false;
    const nvx::db::Field* f = DM->US.findField(QString::fromLatin1(coluna));
    // An unknown column gives a null pointer and so the answer false, never an access through it.
    return f && f->asBoolean();
}

QTableView* CriaGradeLista(QWidget* pai, nvx::db::DataSet* ds, const QStringList& campos, const QStringList& titulos)
{
    auto* g = new QTableView(pai);
    g->setObjectName(QStringLiteral("Grid"));
    // The grid owns the model, but the dataset is only pointed to and must outlive the grid.
    auto* m = new nvx::db::DataSetModel(ds, g);
    // The columns must be set before LarguraColunas runs, because it measures the ones the model
    // has.
    m->setColumns(campos, titulos);
    g->setModel(m);
    LarguraColunas(g);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Model rows count from 0 and record numbers from 1, so clicking the first row selects record
    // 1.
    QObject::connect(g, &QTableView::clicked, g, [ds](const QModelIndex& i) { ds->setRecNo(i.row() + 1); });
    return g;
}

void AoEnter(QLineEdit* edit, std::function<void()> handler)
{
    // The connection keeps its own handler, so the caller's may go out of scope; Protegido runs it
    // on each Enter.
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [handler = std::move(handler)] { Protegido(handler); });
}

QToolButton* CriaBotaoSeletor(QWidget* pai, const char* nome, const char* texto, const char* dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromUtf8(nome));
    // An "&" in the text makes the next letter the Alt shortcut, so "&E" answers to Alt+E.
    b->setText(QString::fromUtf8(texto));
    b->setToolTip(QString::fromUtf8(dica));
    return b;
}

} // namespace nvx::core
