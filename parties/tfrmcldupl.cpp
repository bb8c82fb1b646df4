/*
 * Supplies the customer side of the inherited duplicate form: its texts, the name shown for a
 * typed code, and the merge itself, which is left to JuntarCl.
 */
#include "parties/tfrmcldupl.h"

#include "core/bib/bib_lookups.h"
#include "core/sistema/tdm.h"
#include "parties/juncaoclientes.h"

namespace nvx::parties {

using core::DM;

TFrmClDupl::TFrmClDupl(QWidget* parent)
    : TFrmDupl(parent,
               {"Cliente:", "", "&C", "Selecione o cliente que será EXCLUÍDO", "Selecione o cliente que será MANTIDO",
                "TFrmCliforn", "Os clientes selecionados possuem o mesmo código", ""})
{
    setObjectName(QStringLiteral("FrmClDupl"));
    setWindowTitle(QStringLiteral("Cliente Duplicado"));
}

// Up to five characters give an empty name without a query; from six on, the name is read from the
// row AbreCliforn leaves in DM->CF.
QString TFrmClDupl::nomeDigitado(const QString& codigo)
{
    if (codigo.size() > 5 && Bib::AbreCliforn(QStringLiteral("C"), codigo))
        return DM->CF[QStringLiteral("NOME")].asString();
    return QString();
}

void TFrmClDupl::junta(const QString& antigo, const QString& novo)
{
    JuntarCl(DM->connection(), antigo, novo);
}

} // namespace nvx::parties
