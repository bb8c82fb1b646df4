/*
 * Lets the user give each publisher with available stock a separate marketplace name, and carries
 * that name over to the copies in cad_ev. The form runs on its own query rather than a shared
 * table, and formShow reruns it on each showing. Alterar remembers the marketplace name as it was
 * before the edit, and Confirmar needs it to find the copies still listed under it.
 */
#include "catalog/tfrmeditoras_ev.h"

#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace nvx::catalog {

using nvx::core::DM;

namespace {

// The exists test yields one row per publisher however many of its titles have stock, where a
// plain join would repeat it. The caller receives ownership of the query, and CLIFORN is named as
// the table that edits are written to.
std::unique_ptr<db::Query> editorasComEstoque()
{
    auto q = std::make_unique<db::Query>(&DM->connection());
    q->setSql(QStringLiteral(
        "select c.codigo, c.tipo, c.nome, c.nome_ev from cliforn c where c.tipo = 'F' and exists "
        "(select 1 from livros l join estoque e on e.nbook = l.nbook where l.publisher = c.codigo and e.disp > 0) "
        "order by c.nome_ev, c.nome"));
    q->setUpdateTable(QStringLiteral("CLIFORN"));
    return q;
}

} // namespace

TFrmEditoras_EV::TFrmEditoras_EV(QWidget* parent) : TFrmManPageControl(editorasComEstoque(), parent)
{
    setObjectName(QStringLiteral("FrmEditoras_EV"));
    setWindowTitle(QStringLiteral("Cadastro de Editoras - Estante Virtual"));
    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("NOME_EV")},
                         {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Estante Virtual")});
    // Rows come from the stock query, so here they can only be altered, not added or removed.
    for (QToolButton* b : {BtnIncluir, BtnExcluir, BtnVisualizar})
        b->hide();

    core::CriaRotulo(TbsFicha, "LblCodigo", "Código")->setGeometry(16, 40, 60, 16);
    DBCodigo = new QLineEdit(TbsFicha);
    DBCodigo->setObjectName(QStringLiteral("DBCodigo"));
    DBCodigo->setGeometry(16, 58, 80, 22);
    DBCodigo->setEnabled(false);
    core::CriaRotulo(TbsFicha, "LblNome", "Nome")->setGeometry(16, 88, 60, 16);
    DBNome = new QLineEdit(TbsFicha);
    DBNome->setObjectName(QStringLiteral("DBNome"));
    DBNome->setGeometry(16, 106, 380, 22);
    DBNome->setEnabled(false);
    core::CriaRotulo(TbsFicha, "LblNomeEV", "Estante")->setGeometry(16, 136, 60, 16);
    DBNomeEV = new QLineEdit(TbsFicha);
    DBNomeEV->setObjectName(QStringLiteral("DBNomeEV"));
    DBNomeEV->setToolTip(QStringLiteral("Digite o nome para Estante Virtual"));
    DBNomeEV->setMaxLength(60);
    DBNomeEV->setGeometry(16, 154, 380, 22);
    BtnCopiaNome = core::CriaBotao(TbsFicha, "BtnCopiaNome", "...", 0, "Copiar Nome da Editora");
    BtnCopiaNome->setGeometry(400, 106, 24, 22);
    VinculaCampo(DBCodigo, QStringLiteral("CODIGO"));
    VinculaCampo(DBNome, QStringLiteral("NOME"));
    VinculaCampo(DBNomeEV, QStringLiteral("NOME_EV"));
    Liga(BtnCopiaNome, [this] { BtnCopiaNomeClick(); });
}

void TFrmEditoras_EV::formShow()
{
    {
        // Closing and reopening picks up stock changes since the last showing. The inner block
        // ends the hourglass before the form is shown.
        core::Ampulheta ampulheta;
        Tabela()->close();
        Tabela()->open();
    }
    TFrmManPageControl::formShow();
    EdtPesquisa->setFocus();
}

void TFrmEditoras_EV::EdtPesquisaKeyPress(QChar& Key)
{
    if (Key == QChar(13))
        Key = QChar(0);
}

void TFrmEditoras_EV::Alterar()
{
    TFrmManPageControl::Alterar();
    // Read before the user types over it; Confirmar compares it with cad_ev.
    nomeEVAntes_ = Tabela()->fieldByName(QStringLiteral("NOME_EV")).asString().trimmed();
}

void TFrmEditoras_EV::BtnCopiaNomeClick()
{
    if (!Tabela()->editing())
        Tabela()->edit();
    // The name is written to the dataset field, not to the edit, so CarregaCampos is called
    // afterwards.
    Tabela()->fieldByName(QStringLiteral("NOME_EV")).setValue(Tabela()->fieldByName(QStringLiteral("NOME")).asString());
    CarregaCampos();
}

void TFrmEditoras_EV::Confirmar()
{
    db::DataSet& t = *Tabela();
    const QString nome = t.fieldByName(QStringLiteral("NOME")).asString().trimmed();
    const QString nomeEV = t.fieldByName(QStringLiteral("NOME_EV")).asString().trimmed();
    db::Connection& c = DM->connection();
    core::Ampulheta ampulheta;
    // Opened before the base saves, so the publisher row and the cad_ev update are committed
    // together or not at all.
    db::Transaction tr(c);
    TFrmManPageControl::Confirmar();
    if (!nomeEV.isEmpty() && nomeEV != nome) {
        // The copies listed under the publisher's registry name, or under the name it
        // had on the marketplace before, take the new one.
        c.exec(QStringLiteral("update cad_ev set editora = ? where editora = ? or (editora = ? and ? <> '')"),
               {nomeEV, nome, nomeEVAntes_, nomeEVAntes_});
    }
    tr.commit();
    // Cleared so that a later save of another publisher cannot rename this one's copies.
    nomeEVAntes_.clear();
}

} // namespace nvx::catalog
