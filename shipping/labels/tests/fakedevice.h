#pragma once
// A label transport for the tests: records the port of each activation and every job.
#include "shipping/labels/dispositivoetiqueta.h"
#include "shipping/labels/envetq.h"
#include <QList>
#include <QStringList>

namespace nvx::labels::testing {

struct Gravacao {
    QStringList portas;     // one entry per activation
    int desativacoes = 0;
    QList<QByteArray> jobs; // one entry per job sent
    QString recusa;         // when set, Ativar raises it
};

class FakeDevice : public DispositivoEtiqueta {
public:
    explicit FakeDevice(Gravacao& g) : g_(g) {}
    void Ativar(const QString& porta) override
    {
        if (!g_.recusa.isEmpty())
            throw ENvETQ(g_.recusa);
        g_.portas << porta;
    }
    void Desativar() override { ++g_.desativacoes; }
    void Enviar(const QByteArray& dados) override { g_.jobs << dados; }

private:
    Gravacao& g_;
};

} // namespace nvx::labels::testing
