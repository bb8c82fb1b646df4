/*
 * Maintains the carrier register on the shared DM->TRANSP table. The constructor builds the record
 * page from the kCampos list, BtnFiltrarClick swaps the table for a query by name, and Excluir
 * deletes a carrier only if nothing refers to it. Because other screens use the same table,
 * filtrada_ remembers that the query is in place, and formClose then restores the whole table with
 * the current carrier still selected.
 */
#include "shipping/tfrmtransp.h"
#include "core/bib/bib_busca.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::shipping {

using nvx::core::DM;

namespace {

const char* const kEmUso = "Há movimentação com esta transportadora. Não é possível excluí-la";

// What keeps a carrier: the operations, the customers and the invoices that name it.
const char* const kUso = "exists (select 1 from ctr where transp = :codigo) "
                         "or exists (select 1 from cliforn where tipo = 'C' and transp = :codigo) "
                         "or exists (select 1 from nfiscal where transp = :codigo)";

// Letter case forced on an edit while typing; Nenhuma leaves the text as typed.
enum class Caixa { Nenhuma, Maiusculas, Minusculas };

// One edit of the record page. The constructor walks kCampos in order, so an entry's place decides
// both its position on the page and its tab stop.
struct Campo {
    const char* nome;     // the edit's objectName
    const char* rotulo;
    const char* coluna;
    // Serves as the edit's maximum length and also selects its width in pixels.
    int largura;          // characters
    Caixa caixa;
    // Tooltip text, or null for none.
    const char* dica;
};

// The record page in its tab order.
const Campo kCampos[] = {
    {"DBCodigo", "Código:", "CODIGO", 5, Caixa::Nenhuma, "Digite o Código ou deixe em branco para GERAR"},
    {"DBNome", "Nome:", "NOME", 70, Caixa::Maiusculas, nullptr},
    {"DBEndereco", "Endereço:", "ENDERECO", 70, Caixa::Maiusculas, nullptr},
    {"DBBairro", "Bairro:", "BAIRRO", 20, Caixa::Maiusculas, nullptr},
    {"DBCep", "CEP:", "CEP", 9, Caixa::Nenhuma, nullptr},
    {"DBCidade", "Cidade:", "CIDADE", 50, Caixa::Maiusculas, nullptr},
    {"DBEstado", "Estado:", "ESTADO", 2, Caixa::Maiusculas, nullptr},
    {"DBTelCom", "Tel Res:", "TELCOM", 15, Caixa::Maiusculas, nullptr},
    {"DBRamal", "Ramal", "RAMAL", 4, Caixa::Maiusculas, nullptr},
    {"DBFax", "Fax:", "FAX", 15, Caixa::Maiusculas, nullptr},
    {"DBContato", "Contato:", "CONTATO", 25, Caixa::Maiusculas, nullptr},
    {"DBEmail", "E-mail:", "EMAIL", 60, Caixa::Minusculas, nullptr},
    {"DBCgc", "CNPJ:", "CGC", 18, Caixa::Maiusculas, "Digite o CNPJ/CPF"},
    {"DBInscr", "Inscr Est:", "INSCR", 18, Caixa::Maiusculas, "Digite o RG, IE (Inscrição Estadual) ou Passaporte"},
    {"DBObs", "Observações:", "OBS", 50, Caixa::Maiusculas, nullptr},
};

// Back to the whole table, as every other screen expects it.
void tabelaInteira()
{
    // Undoes the query set by BtnFiltrarClick. The table is closed before its source changes and
    // reopened only if it was open, so a caller that needs it open has to check.
    db::Table& t = DM->TRANSP;
    const bool aberta = t.active();
    t.close();
    t.setTableName(QStringLiteral("TRANSP"));
    t.setFiltered(false);
    if (aberta)
        t.open();
}

} // namespace

TFrmTransp::TFrmTransp(QWidget* parent) : TFrmManPageControl(&DM->TRANSP, parent)
{
    setObjectName(QStringLiteral("FrmTransp"));
    setWindowTitle(QStringLiteral("Transportadoras"));
    // The table is shared and may already be open, in which case it is used as it stands.
    if (!DM->TRANSP.active())
        DM->TRANSP.open();
    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("TELCOM"),
                          QStringLiteral("CONTATO")},
                         {u8("Código"), QStringLiteral("Nome"), QStringLiteral("Telefone"), QStringLiteral("Contato")});

    BtnFiltrar = nvx::core::CriaBotao(Painel, "BtnFiltrar", "&Filtrar", 0, "Filtrar utilizando o texto digitado");
    BtnFiltrar->setGeometry(376, 58, 75, 24);
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });

    int y = 44;
    int x = 16;
    QWidget* anterior = nullptr;
    for (const Campo& c : kCampos) {
        // Three widths by length: CODIGO with 5 characters gets 70 pixels, BAIRRO with 20 gets 140
        // and NOME with 70 gets 360.
        const int largura = c.largura > 20 ? 360 : c.largura > 5 ? 140 : 70;
        // Starts a new row when the edit would pass 560. Código takes 16 to 86, Nome fits from 98
        // to 458, and Endereço would run from 470 to 830, so it drops to the next row at x 16.
        if (x + largura > 560) {
            x = 16;
            y += 44;
        }
        auto* r = new QLabel(u8(c.rotulo), TbsFicha);
        r->setGeometry(x, y, largura, 16);
        auto* e = new QLineEdit(TbsFicha);
        e->setObjectName(QString::fromLatin1(c.nome));
        e->setMaxLength(c.largura);
        e->setGeometry(x, y + 18, largura, 22);
        if (c.dica)
            e->setToolTip(u8(c.dica));
        if (c.caixa == Caixa::Maiusculas)
            nvx::core::Maiusculas(e);
        else if (c.caixa == Caixa::Minusculas)
            nvx::core::Minusculas(e);
        r->setBuddy(e);
        // Chains each edit to the one before it, so the tab order follows the list; the chain ends
        // in the confirm and cancel buttons.
        if (anterior)
            setTabOrder(anterior, e);
        anterior = e;
        VinculaCampo(e, QString::fromLatin1(c.coluna));
        x += largura + 12;
    }
    if (anterior) {
        setTabOrder(anterior, BtnConfirmar);
        setTabOrder(BtnConfirmar, BtnCancelar);
    }
}

// Filters by any part of the name, ignoring case; blank text brings the whole table back.
// filtrada_ has to follow every change here, because formClose relies on it to know whether to
// restore the table.
void TFrmTransp::BtnFiltrarClick()
{
    nvx::core::Ampulheta ampulheta;
    const QString texto = EdtPesquisa->text().trimmed();
    db::Table& t = DM->TRANSP;
    if (texto.isEmpty()) {
        tabelaInteira();
        // tabelaInteira leaves a closed table closed, while the list needs it open.
        if (!t.active())
            t.open();
        filtrada_ = false;
        return;
    }
    // The typed text is a bound value with its wildcards made literal; edits still go
    // to TRANSP by its key.
    t.close();
    t.setFiltered(false);
    t.setSql(QStringLiteral("select * from TRANSP where upper(NOME) like :texto escape '\\'"));
    t.setUpdateTable(QStringLiteral("TRANSP"));
    // Both sides are put in upper case, and the percent signs are added after escaping so that
    // only they act as wildcards: typing 50% looks for names containing 50%.
    t.setParam(QStringLiteral("texto"),
               QString(QLatin1Char('%') + Bib::EscapaLike(texto.toUpper()) + QLatin1Char('%')));
    t.open();
    filtrada_ = true;
}

// Tells whether an operation, a customer or an invoice names the carrier. The select has no from
// clause and yields exactly one row of 1 or 0, so field 0 can be read without testing for an empty
// result.
bool TFrmTransp::TransportadoraEmUso(const QString& codigo)
{
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select case when ") + QString::fromLatin1(kUso) + QStringLiteral(" then 1 else 0 end"));
    q.setParam(QStringLiteral("codigo"), codigo);
    q.open();
    return q.field(0).asInteger() > 0;
}

// Deletes the carrier unless it is in use and returns the number of rows removed. A result of 0
// means in use or already gone, which the caller has to tell apart. A database error leaves before
// the commit and is caught in Excluir.
int TFrmTransp::ExcluiSeLivre(const QString& codigo)
{
    db::Transaction t(DM->connection());
    db::Query q(&DM->connection());
    // The parentheses matter: kUso is a chain of or, and without them not would apply to its first
    // exists alone.
    q.setSql(QStringLiteral("delete from transp where codigo = :codigo and not (") + QString::fromLatin1(kUso)
             + QStringLiteral(")"));
    q.setParam(QStringLiteral("codigo"), codigo);
    const int excluidas = q.execSql();
    t.commit();
    return excluidas;
}

// Checks use before asking, so the user is not made to confirm a deletion that cannot happen, then
// lets ExcluiSeLivre check again while deleting.
void TFrmTransp::Excluir()
{
    db::Table& t = DM->TRANSP;
    if (t.isEmpty()) {
        TFrmManPageControl::Excluir(); // "Cadastro Vazio"
        return;
    }
    const QString codigo = t[QStringLiteral("CODIGO")].asString();
    bool usada;
    {
        // The inner block ends the Ampulheta before any message or question appears.
        nvx::core::Ampulheta ampulheta;
        usada = TransportadoraEmUso(codigo);
    }
    if (usada) {
        nvx::ui::warning(u8(kEmUso), QStringLiteral("Atenção:"));
        return;
    }
    if (!nvx::ui::confirm(u8("Confirma a exclusão do registro?"), u8("Atenção")))
        return;
    // The check and the delete are one statement: a carrier put into use since the
    // question stays.
    int excluidas;
    // Here too the Ampulheta is gone by the time the handler shows its warning, since leaving the
    // try block destroys it.
    try {
        nvx::core::Ampulheta ampulheta;
        excluidas = ExcluiSeLivre(codigo);
    } catch (const db::DbError&) {
        nvx::ui::warning(u8("Registro não disponível para exclusão\rTente novamente mais tarde"), u8("Atenção"));
        return;
    }
    // Nothing deleted has two causes. The warning appears only if the carrier is now in use; if
    // another user had already removed it, the refresh below is enough.
    if (excluidas == 0 && TransportadoraEmUso(codigo))
        nvx::ui::warning(u8(kEmUso), QStringLiteral("Atenção:"));
    t.refresh();
}

// Lets the base class close first, then restores the table if the name query is still in place.
void TFrmTransp::formClose()
{
    TFrmManPageControl::formClose();
    if (filtrada_) {
        // The picker reads the chosen carrier after the screen closes: it stays current.
        db::Table& t = DM->TRANSP;
        // The code is read before tabelaInteira closes the table and loses the position. It stays
        // empty for a closed or empty result, and then no row is searched for.
        const QString atual = t.active() && !t.isEmpty() ? t[QStringLiteral("CODIGO")].asString() : QString();
        tabelaInteira();
        if (!atual.isEmpty())
            t.locate(QStringLiteral("CODIGO"), atual);
    }
    // Runs even when no name query was in place, so no filter stays switched on in the shared
    // table.
    DM->TRANSP.setFiltered(false);
    filtrada_ = false;
}

} // namespace nvx::shipping
