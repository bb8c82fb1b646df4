#include "core/forms/componentes.h"
#include <QLineEdit>
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"

#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"
#include <QLabel>
#include <QTableView>
#include <QPushButton>

namespace nvx::core {

QPushButton* CriaBotao(QWidget* pai, const char* nome, const char* texto, int tag, const char* dica)
{
    auto* b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    if (tag > 0)
        b->setProperty("Tag", tag);
    if (dica)
        b->setToolTip(QString::fromUtf8(dica));
    return b;
}

QLabel* CriaRotulo(QWidget* pai, const char* nome, const char* texto)
{
    auto* l = new QLabel(QString::fromUtf8(texto), pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

namespace {

// Keeps what is typed into the edit in one case, the cursor where it was.
void MantemCaixa(QLineEdit* edit, QString (QString::*converte)() const&)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, converte](const QString& text) {
        const QString convertido = (text.*converte)();
        if (convertido == text)
            return;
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

bool DireitoUsuario(const char* coluna)
{
    if (!DM || !DM->US.active())
        return false;
    // The row of the user logged in, wherever a screen left the dataset.
    if (!principal().vUsuario.isEmpty())
        DM->US.locate(QStringLiteral("NOME"), principal().vUsuario);
    if (DM->US.isEmpty())
        return false;
    const nvx::db::Field* f = DM->US.findField(QString::fromLatin1(coluna));
    return f && f->asBoolean();
}

QTableView* CriaGradeLista(QWidget* pai, nvx::db::DataSet* ds, const QStringList& campos, const QStringList& titulos)
{
    auto* g = new QTableView(pai);
    g->setObjectName(QStringLiteral("Grid"));
    auto* m = new nvx::db::DataSetModel(ds, g);
    m->setColumns(campos, titulos);
    g->setModel(m);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QObject::connect(g, &QTableView::clicked, g, [ds](const QModelIndex& i) { ds->setRecNo(i.row() + 1); });
    return g;
}

} // namespace nvx::core
