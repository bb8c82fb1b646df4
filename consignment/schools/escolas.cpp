/*
 * Picks schools and publishers from their registries and turns codes into names. The pickers write
 * to the target field only when something was chosen, so cancelling keeps its text. The name
 * functions trim the code and check its length before any lookup, then read the name from the
 * shared DM dataset that goes with that lookup.
 */
#include "consignment/schools/escolas.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"

#include <QLineEdit>

namespace nvx::consignment {

void escolheEscola(QLineEdit* destino, QWidget* pai)
{
    QString codigo, nome;
    if (nvx::core::escolheNoCadastro(QStringLiteral("Cadastro de Escolas"),
                                     QStringLiteral("select codigo, nome from cliforn where tipo='C' and "
                                                    "tipo_cli='I' order by nome"),
                                     codigo, nome, pai))
        destino->setText(codigo);
}

QString nomeEscola(const QString& codigo)
{
    // The size test comes first, so a code still being typed costs no lookup.
    const QString c = codigo.trimmed();
    return c.size() >= 6 && Bib::AchaEscola(c) ? nvx::core::DM->Escolas[QStringLiteral("NOME")].asString() : QString();
}

void escolheEditora(QLineEdit* destino, QWidget* pai, const char* remetente)
{
    const QVariantMap e = nvx::core::escolheEmTela(
        {QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("DefinirBotoes()"), false}}}, pai, QString::fromLatin1(remetente));
    // An empty map means nothing was chosen.
    if (!e.isEmpty())
        destino->setText(e.value(QStringLiteral("CODIGO")).toString());
}

QString nomeEditora(const QString& codigo, const QString& semNome)
{
    const QString c = codigo.trimmed();
    return c.size() == 6 && Bib::AchaFornecedor(c) ? nvx::core::DM->Fornec[QStringLiteral("NOME")].asString() : semNome;
}

} // namespace nvx::consignment
