/*
 * Maintains and picks rows of code and name over one shared query, DM->Cad, with the window title
 * deciding how they are treated. The title selects the entry of kUsos that governs a delete, the
 * way of filtering, the special insert of suppliers and customers, and the statement for schools,
 * so it must be set before the form is shown. A delete goes from CodigoEmUso through the question
 * to ExcluiSeLivre, which repeats the check inside its own statement. Escolhe wraps the form as a
 * modal picker and takes the answer from the current row of Cad.
 */
#include "parties/tfrmcad.h"
#include "core/bib/bib_busca.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "parties/gravaparte.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace nvx::parties {

using nvx::core::DM;

namespace {

// What keeps a row of each table from being deleted: the rows that use its code.
struct UsoDoCodigo {
    // Compared for equality with the window title, so a title changed in one place only makes
    // Excluir do nothing.
    const char* caption;
    const char* tabela;
    // Used after "case when" and again after "and not", so it must be one boolean term. A
    // condition with an "or" at its top level would need parentheses.
    const char* emUso; // a condition on the rows that use :codigo
    const char* mensagem;
};

const UsoDoCodigo kUsos[] = {
    {"Cadastro de Status", "status", "exists (select 1 from livros where statcd=:codigo)",
     "Este status está em uso. Não é possível excluí-lo"},
    {"Cadastro de Bancos", "bancos", "exists (select 1 from movfin where banco=:codigo)",
     "Há movimentação neste banco. Não é possível excluí-lo"},
    {"Cadastro de Tipos de Clientes", "tipo_cliente",
     "exists (select 1 from cliforn where tipo='C' and tipo_cli=:codigo)",
     "Este tipo de cliente está em uso. Não é possível excluí-lo"},
    {"Cadastro de Especialidades", "espec",
     "exists (select 1 from livros where subj1=:codigo or subj2=:codigo or subj3=:codigo)",
     "Esta especialidade está em uso. Não é possível excluí-la"},
    {"Cadastro de Seção", "secao", "exists (select 1 from livros where cst=:codigo)",
     "Esta seção tem produtos cadastrados. Não é possível excluí-la"},
};

// Answers null for a title without an entry, such as those of schools, suppliers and customers.
// Excluir tests for that before it calls CodigoEmUso or ExcluiSeLivre, which use the entry without
// testing it.
const UsoDoCodigo* usoDe(const QString& caption)
{
    for (const UsoDoCodigo& u : kUsos)
        if (caption == QString::fromUtf8(u.caption))
            return &u;
    return nullptr;
}

const QString kEscolas = QStringLiteral("Cadastro de Escolas");

// Reopens Cad on the code and name of the parties of a kind whose name contains
// the text.
void abrePartes(const QString& tipo, const QString& texto)
{
    DM->Cad.close();
    DM->Cad.setSql(QStringLiteral("select codigo, nome from cliforn where tipo=:tipo and nome like :texto escape '\\' "
                                  "order by nome"));
    DM->Cad.setParam(QStringLiteral("tipo"), tipo);
    DM->Cad.setParam(QStringLiteral("texto"), QString(QLatin1Char('%') + Bib::EscapaLike(texto) + QLatin1Char('%')));
    DM->Cad.open();
}

} // namespace

TFrmCad::TFrmCad(QWidget* parent) : TFrmManPageControl(&DM->Cad, parent)
{
    setObjectName(QStringLiteral("FrmCad"));
    setWindowTitle(QStringLiteral("Cadastro"));
    setToolTip(QStringLiteral("Cadastro"));
    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME")},
                         {QStringLiteral("Código"), QStringLiteral("Nome")});

    BtnFiltrar = nvx::core::CriaBotao(Painel, "BtnFiltrar", "&Filtrar", 0,
                                      "Filtrar o cadastro utilizando o texto digitado");
    BtnFiltrar->setGeometry(376, 58, 75, 24);
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });

    nvx::core::CriaRotulo(TbsFicha, "LblCodigo", "Código")->setGeometry(16, 50, 60, 16);
    DBCodigo = new QLineEdit(TbsFicha);
    DBCodigo->setObjectName(QStringLiteral("DBCodigo"));
    DBCodigo->setToolTip(QStringLiteral("Digite o código"));
    DBCodigo->setMaxLength(6);
    DBCodigo->setGeometry(16, 68, 80, 22);
    nvx::core::CriaRotulo(TbsFicha, "LblNome", "Nome")->setGeometry(16, 98, 60, 16);
    DBNome = new QLineEdit(TbsFicha);
    DBNome->setObjectName(QStringLiteral("DBNome"));
    DBNome->setToolTip(QStringLiteral("Digite o nome"));
    DBNome->setMaxLength(50);
    DBNome->setGeometry(16, 116, 360, 22);
    VinculaCampo(DBCodigo, QStringLiteral("CODIGO"));
    VinculaCampo(DBNome, QStringLiteral("NOME"));
}

bool TFrmCad::Escolhe(const QString& caption, const QString& sql, QString& codigo, QString& nome, QWidget* parent)
{
    TFrmCad f(parent);
    f.setWindowTitle(caption);
    DM->Cad.close();
    // The shared query may still carry the record filter of an earlier search, which would hide
    // rows of the new statement.
    DM->Cad.setFiltered(false);
    DM->Cad.setSql(sql);
    DM->Cad.open();
    f.DefinirBotoes(false);
    f.showModal();
    // On this path codigo and nome keep whatever the caller had in them.
    if (!f.Selecionado)
        return false;
    // The form hands back no values of its own: the choice is the row on which Cad was left.
    codigo = DM->Cad[QStringLiteral("CODIGO")].asString();
    nome = DM->Cad[QStringLiteral("NOME")].asString();
    return true;
}

void TFrmCad::formShow()
{
    // Runs before the base class shows the list and replaces whatever statement the opener set,
    // including one given to Escolhe with this title.
    if (windowTitle() == kEscolas) {
        DM->Cad.close();
        DM->Cad.setSql(QStringLiteral("select codigo, nome from cliforn where tipo='C' and tipo_cli='I' order by nome"));
        DM->Cad.open();
    }
    TFrmManPageControl::formShow();
    EdtPesquisa->setFocus();
}

void TFrmCad::AtivaSelecao()
{
    for (QToolButton* b : {BtnIncluir, BtnAlterar, BtnVisualizar, BtnExcluir, BtnCancelar2})
        b->hide();
    // Only the horizontal position changes, which closes the gap left by the hidden buttons.
    BtnSelecionar->move(5, BtnSelecionar->y());
    BtnSair->move(86, BtnSair->y());
    BtnSelecionar->show();
    BtnSair->show();
}

void TFrmCad::BtnFiltrarClick()
{
    const QString texto = EdtPesquisa->text();
    const QString caption = windowTitle();
    // Parties are searched by a new query in the database, the other tables by a filter over the
    // rows already in Cad. With an empty text the parties stay as listed, while the other tables
    // drop their filter and show every row.
    if (caption == QLatin1String("Cadastro de Fornecedores") || caption == QLatin1String("Cadastro de Clientes")) {
        if (!texto.isEmpty())
            abrePartes(caption.endsWith(QLatin1String("Fornecedores")) ? QStringLiteral("F") : QStringLiteral("C"),
                       texto);
        return;
    }
    nvx::db::DataSet& cad = DM->Cad;
    if (texto.isEmpty()) {
        cad.setFiltered(false);
        return;
    }
    // Replacing the record filter of an active filter shows its rows at once.
    cad.setFilterRecord([texto](nvx::db::DataSet& ds) {
        // The text is captured by copy because the filter stays on Cad after this method returns.
        return ds[QStringLiteral("NOME")].asString().contains(texto, Qt::CaseInsensitive);
    });
    cad.setFiltered(true);
}

void TFrmCad::EdtPesquisaKeyPress(QChar& Key)
{
    // Unlike the students' form, this one does not pass other keys on to the base class.
    if (Key == QChar(13)) {
        Key = QChar(0);
        BtnFiltrarClick();
    }
}

bool TFrmCad::CodigoEmUso(const QString& codigo) const
{
    const UsoDoCodigo* uso = usoDe(windowTitle());
    nvx::db::Query q(&DM->connection());
    // A select without a table gives exactly one row, 1 or 0, so the field can be read without
    // testing for an empty result.
    q.setSql(QStringLiteral("select case when ") + QString::fromLatin1(uso->emUso) + QStringLiteral(" then 1 else 0 end"));
    q.setParam(QStringLiteral("codigo"), codigo);
    q.open();
    return q.field(0).asInteger() > 0;
}

int TFrmCad::ExcluiSeLivre(const QString& codigo) const
{
    const UsoDoCodigo* uso = usoDe(windowTitle());
    nvx::db::Transaction t(DM->connection());
    nvx::db::Query q(&DM->connection());
    // For a status this becomes: delete from status where codigo=:codigo and not exists (select 1
    // from livros where statcd=:codigo). A code in use deletes 0 rows and raises no error, so the
    // caller has to look at the count.
    q.setSql(QStringLiteral("delete from ") + QString::fromLatin1(uso->tabela)
             + QStringLiteral(" where codigo=:codigo and not ") + QString::fromLatin1(uso->emUso));
    q.setParam(QStringLiteral("codigo"), codigo);
    const int excluidas = q.execSql();
    // Reached only when the delete succeeded; a database error leaves the method before the commit
    // and is caught in Excluir.
    t.commit();
    return excluidas;
}

void TFrmCad::Excluir()
{
    const UsoDoCodigo* uso = usoDe(windowTitle());
    if (!uso)
        return;
    nvx::db::DataSet& cad = DM->Cad;
    if (cad.isEmpty()) {
        TFrmManPageControl::Excluir(); // "Cadastro Vazio"
        return;
    }
    const QString codigo = cad[QStringLiteral("CODIGO")].asString();
    const QString emUso = QString::fromUtf8(uso->mensagem);
    bool usado;
    {
        // The block ends the Ampulheta before any message box opens.
        nvx::core::Ampulheta ampulheta;
        usado = CodigoEmUso(codigo);
    }
    if (usado) {
        nvx::ui::warning(emUso, QStringLiteral("Atenção:"));
        return;
    }
    if (!nvx::ui::confirm(QStringLiteral("Confirma a exclusão do registro?"), QStringLiteral("Atenção")))
        return;
    // The check and the delete are one statement: a row that came into use since
    // the question stays.
    int excluidas;
    try {
        nvx::core::Ampulheta ampulheta;
        excluidas = ExcluiSeLivre(codigo);
    } catch (const nvx::db::DbError&) {
        nvx::ui::warning(QStringLiteral("Registro não disponível para exclusão\rTente novamente mais tarde"),
                         QStringLiteral("Atenção"));
        return;
    }
    // Zero rows can mean that the code came into use after the first check, or that the row was
    // already gone. Asking again tells them apart, and only the first gets a warning; the refresh
    // then shows the real state in both cases.
    if (excluidas == 0 && CodigoEmUso(codigo))
        nvx::ui::warning(emUso, QStringLiteral("Atenção:"));
    cad.refresh();
}

void TFrmCad::Confirmar()
{
    // The supplier and customer pickers list code and name only: a party added there
    // is written to CLIFORN with its kind, by the party writer.
    const QString caption = windowTitle();
    nvx::db::DataSet& cad = DM->Cad;
    if ((caption == QLatin1String("Cadastro de Fornecedores") || caption == QLatin1String("Cadastro de Clientes"))
        && cad.state() == nvx::db::DataSetState::Insert) {
        const QString codigo = cad[QStringLiteral("CODIGO")].asString().trimmed();
        const QString nome = cad[QStringLiteral("NOME")].asString().trimmed();
        if (codigo.isEmpty() || nome.isEmpty()) {
            nvx::ui::warning(QStringLiteral("Digite o código e o nome."), QStringLiteral("Atenção:"));
            return;
        }
        // The writer answers the code it stored, and the list is positioned on that one, not on
        // the typed text.
        const QString novo = IncluiParteResumida(
            DM->connection(), caption.endsWith(QLatin1String("Fornecedores")) ? QStringLiteral("F") : QStringLiteral("C"),
            codigo, nome, nvx::core::agoraServidor().date());
        // The party is already in CLIFORN, so the pending row of Cad is dropped; posting it would
        // insert the party a second time. The refresh must come before locate, which otherwise
        // would not find the new row.
        cad.cancel();
        cad.refresh();
        cad.locate(QStringLiteral("CODIGO"), novo);
        // Cad no longer has a pending insert here, so the base class has no row of this party left
        // to post.
        TFrmManPageControl::Confirmar();
        return;
    }
    // Changes to existing parties also come this way, since the branch above takes inserts only.
    TFrmManPageControl::Confirmar();
    if (DM->Cad.editing())
        return; // the row was not posted: the record page stays
    // Speciality lookups elsewhere see the change at once.
    DM->Cad.refresh();
    // Closing and opening reads the table again. It is done for every title, not just for
    // specialities.
    DM->ESPEC.close();
    DM->ESPEC.open();
}

} // namespace nvx::parties
