#pragma once
#include <QString>
#include <QStringList>

namespace nvx::db {
class DataSet;
}

namespace nvx::cash {

class MovimentoCaixa;

// The cash statements as receipt-printer text at W columns. At 64 columns the rows
// are the classic layout; on a narrower printer the description column shrinks by
// 64 - W and the run and total lines right-align in W, so no line is wider than the
// paper.

// The head of every cash ticket: an empty first line (the viewer's font tag goes
// there when printing), the company name without accents centred between "=" rules.
QStringList CabecalhoCupom(int largura, const QString& empresa);

struct TextosFCaixa {
    QString titulo, detalhes;
    QString titTotal, vlTotal;       // "Saldo:" / "Faturamento:" and the value
    QString titEntradas, vlEntradas; // "Entradas:" and the value
};

// The statement of a closing or a day: the head, the title and details centred, the
// section of each movement set that has rows (none for the sales map), the total
// line and the closing rule. Detailed sections list every row of every payment form.
QStringList TextoFCaixa(MovimentoCaixa& m, int largura, bool detalhado, bool mapa, const QString& empresa,
                        const TextosFCaixa& textos);

// The daily summary at 48 columns over the rows of AbreResumoDiario.
QStringList TextoResumo(db::DataSet& resumo, const QString& empresa, const QString& titulo);

// An amount as the statements print it: "###,##0.00".
QString Valor(double valor);

} // namespace nvx::cash
