/*
 * Numbers a bank remittance file and marks the titles sent in it. Both writes run on the caller's
 * connection without opening a transaction, so the caller's must span them, and a throw leaves the
 * undoing to the caller. ContaArquivosRemessa answers, per bank, the question NumeroArquivoRemessa
 * takes as `conta`.
 */
#include "receivables/gravaremessa.h"

#include "platform/base/utf8.h"
#include "platform/db/connection.h"

#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <stdexcept>

namespace nvx::receivables {

bool ContaArquivosRemessa(const QString& banco)
{
    static const QStringList bancos{QStringLiteral("001"), QStringLiteral("104"), QStringLiteral("237"),
                                    QStringLiteral("422"), QStringLiteral("756"), QStringLiteral("033")};
    // Compared as text, so the code needs its leading zeros: "1" is not found.
    return bancos.contains(banco);
}

int NumeroArquivoRemessa(db::Connection& conexao, const QString& codigo, const QString& filial, bool conta)
{
    // The update comes before the read so that the row is locked; the second one changes nothing
    // and serves only for that lock. From ultarq 7, the counting branch stores 8 and returns 8,
    // the other keeps 7 and returns 8.
    if (conta)
        conexao.exec(QStringLiteral("update configbol set ultarq=coalesce(ultarq,0)+1 where codigo=?"), {codigo});
    else
        conexao.exec(QStringLiteral("update configbol set ultarq=ultarq where codigo=? and filial=?"), {codigo, filial});
    const QVariant ultimo =
        conexao.scalar(QStringLiteral("select coalesce(ultarq,0) from configbol where codigo=? and filial=?"),
                       {codigo, filial});
    if (!ultimo.isValid() || ultimo.isNull())
        throw std::runtime_error(
            u8("A configuração de boleto %1 da filial %2 não foi encontrada.").arg(codigo, filial).toStdString());
    return conta ? ultimo.toInt() : ultimo.toInt() + 1;
}

void MarcaRemessa(db::Connection& conexao, const std::vector<int>& nregs)
{
    // In blocks of bound keys: one statement per block rather than per title.
    constexpr size_t bloco = 500;
    for (size_t inicio = 0; inicio < nregs.size(); inicio += bloco) {
        const size_t fim = std::min(nregs.size(), inicio + bloco);
        QVariantList valores{true};
        for (size_t i = inicio; i < fim; ++i)
            valores << nregs[i];
        const QString marcas = QStringList(qsizetype(fim - inicio), QStringLiteral("?")).join(QLatin1Char(','));
        const int feitas =
            conexao.exec(QStringLiteral("update movfin set rem_banco=? where nreg in (%1)").arg(marcas), valores);
        if (feitas == int(fim - inicio))
            continue;
        // Fewer rows than keys: a missing title is looked for first. When all exist, a key was
        // repeated in this block, since "in" matches its row once.
        for (size_t i = inicio; i < fim; ++i)
            if (conexao.scalar(QStringLiteral("select count(*) from movfin where nreg=?"), {nregs[i]}).toInt() != 1)
                throw std::runtime_error(
                    u8("O título de registro %1 não foi encontrado para marcar a remessa.").arg(nregs[i]).toStdString());
        throw std::runtime_error(u8("A remessa lista um título mais de uma vez.").toStdString());
    }
}

} // namespace nvx::receivables
