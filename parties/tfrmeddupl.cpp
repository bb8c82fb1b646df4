/*
 * Fills the merge dialog with the supplier texts and supplies its two hooks: the name lookup for a
 * typed code and the merge itself.
 */
#include "parties/tfrmeddupl.h"

#include "core/bib/bib_logs.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/tdm.h"
#include "parties/juncaoeditoras.h"
#include "platform/db/transaction.h"

namespace nvx::parties {

using core::DM;

TFrmEdDupl::TFrmEdDupl(QWidget* parent)
    : TFrmDupl(
        parent,
        {"Editora:", "Digite o código da Editora/Fornecedor", "&F", "Selecione a editora/fornecedor",
         "Selecione a editora/fornecedor", "TFrmForn", "Os fornecedores selecionados possuem o mesmo código",
         "Atenção: Utilize esta rotina somente quando a editora\na ser excluída não tiver sido cadastrada pela Norvane."})
{
    setObjectName(QStringLiteral("FrmEdDupl"));
    setWindowTitle(QStringLiteral("Editora/Fornecedor Duplicado"));
}

// A name only for a whole code of six characters that one supplier carries.
QString TFrmEdDupl::nomeDigitado(const QString& codigo)
{
    if (codigo.size() == 6 && Bib::AchaFornecedor(codigo))
        return DM->Fornec[QStringLiteral("NOME")].asString();
    // An empty string, not a null one, so that a partial or unknown code wipes the name shown
    // before.
    return QStringLiteral("");
}

void TFrmEdDupl::junta(const QString& antigo, const QString& novo)
{
    // The merge and its log row share one transaction. An exception from either skips the commit
    // and travels up to BtnOKClick, which shows it.
    db::Transaction t(DM->connection());
    JuntarEd(DM->connection(), antigo, novo);
    Bib::GravaLogUS(QStringLiteral("JuntarEd"), antigo, novo, 0);
    t.commit();
}

} // namespace nvx::parties
