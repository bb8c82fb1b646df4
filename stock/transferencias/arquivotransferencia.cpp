/*
 * Cuts the fixed-position lines of a transfer or order file into a header and items, with
 * positions counted from 1 and both ends included. Bad content raises no error: the header's state
 * goes into leitura and each item's into valido, so the caller must check both before using the
 * numbers.
 */
#include "stock/transferencias/arquivotransferencia.h"
#include "core/bib/bib_arquivotexto.h"

namespace nvx::stock {

using Bib::CampoPosicao;

namespace {

bool numero(const QString& linha, int de, int ate, qint64& v)
{
    return Bib::InteiroCampo(CampoPosicao(linha, de, ate), false, &v);
}

} // namespace

ArquivoTransferencia LeArquivoTransferencia(const QStringList& linhas)
{
    ArquivoTransferencia a;
    if (linhas.isEmpty() || linhas.first().trimmed().isEmpty())
        return a;
    const QString& h = linhas.first();
    CabecalhoTransferencia& c = a.cabecalho;
    c.tipo = h.at(0);
    c.filial = CampoPosicao(h, 2, 4).trimmed();
    c.nf = CampoPosicao(h, 20, 25).trimmed();
    c.serie = CampoPosicao(h, 26, 27).trimmed();
    qint64 nped = 0, nf = 0;
    // The checks stop at the first failure, leaving later numbers at zero. An empty invoice is
    // accepted.
    const bool ok = !c.filial.isEmpty() && numero(h, 5, 11, nped) && numero(h, 12, 19, c.valor)
                    && (c.nf.isEmpty() || Bib::InteiroCampo(c.nf, false, &nf));
    c.npedOrigem = int(nped);
    const QString data = CampoPosicao(h, 28, 35);
    c.data = data.size() == 8 && data[2] == QLatin1Char('/') ? Bib::DataCampo(data) : QDate();
    // Items are read even under an invalid header.
    a.leitura = ok && c.data.isValid() ? LeituraTransferencia::Lida : LeituraTransferencia::Invalida;
    for (int i = 1; i < linhas.size(); ++i) {
        const QString& l = linhas[i];
        if (l.trimmed().isEmpty())
            continue;
        ItemTransferencia it;
        // Skipped blank lines still count, so the number matches the file.
        it.linha = i + 1;
        it.nbook = CampoPosicao(l, 1, 6).trimmed();
        qint64 qtde = 0;
        it.valido = numero(l, 7, 10, qtde) && numero(l, 11, 18, it.prlista) && numero(l, 19, 26, it.prunit);
        it.qtde = int(qtde);
        a.itens.push_back(it);
    }
    return a;
}

} // namespace nvx::stock
