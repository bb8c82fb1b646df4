#include "platform/testing/planilhateste.h"

namespace nvx::testing {

bool gravaPlanilhaDados(const QString& arquivo, const QStringList& colunas, const QList<QVariantList>& linhas,
                        bool comDados, sheet::EscritorXlsx::Estilo estilo)
{
    sheet::EscritorXlsx w(arquivo);
    w.novaPlanilha(QStringLiteral("Plan1"));
    for (int c = 0; c < colunas.size(); ++c)
        w.escreve(0, c, colunas[c]);
    for (int l = 0; l < linhas.size(); ++l)
        for (int c = 0; c < linhas[l].size(); ++c)
            w.escreve(l + 1, c, linhas[l][c], estilo);
    if (comDados)
        w.defineNome(QStringLiteral("DADOS"), QStringLiteral("=Plan1!$A$1:$%1$%2")
                                                 .arg(QChar(char16_t(u'A' + colunas.size() - 1)))
                                                 .arg(linhas.size() + 1));
    return w.fecha();
}

} // namespace nvx::testing
