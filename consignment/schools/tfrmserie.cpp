/*
 * Maintains the grades and classes of schools on two pages, a list with a school filter and a
 * record form. Incluir and Alterar both load the form through ficha, which remembers the record
 * number and the values as read; Confirmar hands these to GravaSerie with the new ones and reloads
 * the list. The list works on the shared dataset DM->SERIES, so the filter set here is removed
 * again when the screen is destroyed.
 */
#include "consignment/schools/tfrmserie.h"
#include "consignment/schools/escolas.h"
#include "consignment/schools/gravacaoserie.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace nvx::consignment {

using nvx::core::DM;

TFrmSerie::TFrmSerie(QWidget* parent) : TFrmManPageControl(&DM->SERIES, parent)
{
    setObjectName(QStringLiteral("FrmSerie"));
    setWindowTitle(QStringLiteral("Cadastro de Séries/Turmas"));
    LbPesquisa->setText(QStringLiteral("Série"));

    auto* criterios = new QFrame(TbsLista);
    auto* lay = new QHBoxLayout(criterios);
    lay->addWidget(new QLabel(QStringLiteral("Escola"), criterios));
    EdtEscola = new QLineEdit(criterios);
    EdtEscola->setObjectName(QStringLiteral("EdtEscola"));
    EdtEscola->setFixedWidth(80);
    lay->addWidget(EdtEscola);
    BtnE = nvx::core::CriaBotao(criterios, "BtnE", "&E", 0, "Escolher a escola");
    lay->addWidget(BtnE);
    LblEscola = nvx::core::CriaRotulo(criterios, "LblEscola", "Todas as escolas");
    lay->addWidget(LblEscola, 1);
    BtnFiltrar = nvx::core::CriaBotao(criterios, "BtnFiltrar", "&Filtrar");
    lay->addWidget(BtnFiltrar);
    // The criteria go above the list. With a layout of another kind the cast gives null and
    // nothing is inserted.
    if (auto* l = qobject_cast<QBoxLayout*>(TbsLista->layout()))
        l->insertWidget(0, criterios);
    Modelo()->setColumns({QStringLiteral("ESCOLA"), QStringLiteral("NOME")},
                         {QStringLiteral("Escola"), QStringLiteral("Série/Turma")});

    auto* corpo = new QWidget(TbsFicha);
    auto* form = new QFormLayout(corpo);
    DBNome = new QLineEdit(corpo);
    DBNome->setObjectName(QStringLiteral("DBNome"));
    DBNome->setMaxLength(30);
    form->addRow(QStringLiteral("Série/Turma"), DBNome);
    CbEscola = new QComboBox(corpo);
    CbEscola->setObjectName(QStringLiteral("CbEscola"));
    form->addRow(QStringLiteral("Escola/Instituição"), CbEscola);
    LblNomeEscola = nvx::core::CriaRotulo(corpo, "LblNomeEscola");
    form->addRow(QString(), LblNomeEscola);
    if (auto* l = qobject_cast<QBoxLayout*>(TbsFicha->layout()))
        l->insertWidget(0, corpo, 1);

    // The institutions of the drop-down, by name; the value is the code.
    QSqlQuery& q = DM->connection().select(
        QStringLiteral("select codigo, nome from cliforn where tipo = 'C' and tipo_cli = 'I' order by nome"));
    // The blank entry at index 0 carries an empty code and stands for no school; ficha falls back
    // to it.
    CbEscola->addItem(QString(), QString());
    while (q.next())
        CbEscola->addItem(q.value(1).toString(), q.value(0).toString());
    // The statement belongs to the connection, so it is released once the list is filled.
    q.finish();

    // Connected after the filling, so the entries added above do not trigger a name lookup.
    connect(CbEscola, &QComboBox::currentIndexChanged, this,
            [this] { LblNomeEscola->setText(nomeEscola(CbEscola->currentData().toString())); });
    connect(EdtEscola, &QLineEdit::textChanged, this, [this] {
        const QString nome = nomeEscola(EdtEscola->text());
        LblEscola->setText(EdtEscola->text().trimmed().isEmpty() ? QStringLiteral("Todas as escolas") : nome);
    });
    connect(BtnE, &QPushButton::clicked, this, [this] { escolheEscola(EdtEscola, this); });
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { Filtrar(); });
}

void TFrmSerie::formShow()
{
    TFrmManPageControl::formShow();
    // The dataset is shared and may already be open, in which case it is used as it stands.
    if (!DM->SERIES.active())
        DM->SERIES.open();
    EdtEscola->setFocus();
}

// The function holds its own copy of the code because the dataset goes on calling it after this
// method returns. Both sides are trimmed, so padding in the field does not matter. Later edits of
// EdtEscola change nothing until the button is pressed again.
void TFrmSerie::Filtrar()
{
    db::Query& s = DM->SERIES;
    const QString escola = EdtEscola->text().trimmed();
    s.setFilterRecord([escola](db::DataSet& d) { return d[QStringLiteral("INSTITUICAO")].asString().trimmed() == escola; });
    s.setFiltered(true);
    if (!s.active())
        s.open();
}

TFrmSerie::~TFrmSerie()
{
    // The shared dataset goes back to every grade.
    DM->SERIES.setFiltered(false);
    DM->SERIES.setFilterRecord({});
}

// Fills the record page for a new grade (nreg 0) or an existing one. The name and school as read
// are kept apart from the editable fields, so that GravaSerie can compare old with new.
void TFrmSerie::ficha(qint64 nreg, const QString& nome, const QString& escola)
{
    nreg_ = nreg;
    nomeLido_ = nome;
    escolaLida_ = escola;
    DBNome->setText(nome);
    // findData gives -1 for a code that is not in the list; qMax turns that into the blank entry.
    CbEscola->setCurrentIndex(qMax(0, CbEscola->findData(escola)));
    // Set directly because the combo signals only a changed index, and the index may already be
    // the right one.
    LblNomeEscola->setText(nomeEscola(escola));
    MostraFicha();
    DBNome->setFocus();
}

// A new grade starts with the school typed in the list filter.
void TFrmSerie::Incluir()
{
    ficha(0, QString(), EdtEscola->text().trimmed());
    LblProcesso->setText(QStringLiteral("Inclusão de Dados"));
}

void TFrmSerie::Alterar()
{
    // Without a current record there is nothing to edit, and the list stays in view.
    db::Query& s = DM->SERIES;
    if (!s.active() || s.isEmpty())
        return;
    ficha(s[QStringLiteral("NREG")].asInteger(), s[QStringLiteral("NOME")].asString(),
          s[QStringLiteral("INSTITUICAO")].asString());
    LblProcesso->setText(QStringLiteral("Alteração de Dados"));
}

// Checks the name, saves and returns to the list. An empty name or a database error leaves the
// record page open with what was typed.
void TFrmSerie::Confirmar()
{
    const QString nome = DBNome->text().trimmed();
    if (nome.isEmpty()) {
        nvx::ui::warning(QStringLiteral("Digite o nome da série/turma."));
        DBNome->setFocus();
        return;
    }
    qint64 nreg = 0;
    try {
        nreg = GravaSerie(DM->connection(), nreg_, nome, CbEscola->currentData().toString(), nomeLido_, escolaLida_);
    } catch (const db::DbError& e) {
        nvx::ui::error(e.message());
        return;
    }
    db::Query& s = DM->SERIES;
    // Closing and opening rereads the records. The number returned by GravaSerie then finds the
    // saved one, which matters for an insertion, where nreg_ is 0.
    s.close();
    s.open();
    s.locate(QStringLiteral("NREG"), nreg);
    MostraLista();
}

void TFrmSerie::Cancelar()
{
    MostraLista();
}

void TFrmSerie::Excluir()
{
    db::Query& s = DM->SERIES;
    if (!s.active() || s.isEmpty())
        return;
    if (!nvx::ui::confirm(QStringLiteral("Confirma a exclusão do registro?"), QStringLiteral("Atenção!")))
        return;
    // A false result means the grade is in use: the user is told and the list is left alone.
    if (!ExcluiSerie(DM->connection(), s[QStringLiteral("NREG")].asInteger())) {
        nvx::ui::warning(QStringLiteral("Este código está em uso. Não é possível excluí-lo"), QStringLiteral("Atenção:"));
        return;
    }
    s.close();
    s.open();
}

void registraSerie()
{
    nvx::core::registraTelaSimples<TFrmSerie>(QStringLiteral("TFrmSerie"));
}

} // namespace nvx::consignment
