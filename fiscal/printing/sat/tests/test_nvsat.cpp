/*
 * Exercises the SAT component together with a recording receipt: the library name it stores, the
 * two-way link, the checks made before printing, the start of a cancellation from a sale, and the
 * sequences of the issuing service. The receipt stands in for the real ones and only notes the
 * keys it was asked to print, so each test can compare that list. Coupons come from sample files,
 * either read straight into the component or written to a folder whose paths the sequences
 * receive.
 */
#include "fiscal/nfe_model/leitorerros.h"
#include "fiscal/printing/sat/envsaterro.h"
#include "fiscal/printing/sat/sequenciassat.h"
#include "fiscal/printing/sat/tests/cupons.h"
#include "fiscal/printing/sat/tnvsat.h"
#include "fiscal/printing/sat/tnvsatextratobase.h"

#include <gtest/gtest.h>

#include <link.h>

#include <algorithm>
#include <array>
#include <memory>

using namespace nvx;
using nvx::cfe::teste::DadoCFe;
using nvx::cfe::teste::PastaCFe;
using nvx::sat::TNvSAT;

namespace {

// A receipt that records what it was asked to print and keeps its side of
// the link as the real receipts do.
class ExtratoTeste final : public sat::TNvSATExtratoBase {
public:
    // The link is cleared before the component is told. SetExtrato(nullptr) then finds that
    // NvSAT() no longer points to the component and does not call SetNvSAT on a receipt that is
    // being destroyed.
    ~ExtratoTeste() override
    {
        if (TNvSAT* componente = sat_) {
            sat_ = nullptr;
            componente->SetExtrato(nullptr);
        }
    }
    TNvSAT* NvSAT() const override { return sat_; }
    void SetNvSAT(TNvSAT* componente) override
    {
        // This return, with the two comparisons below, ends the mutual calls: each side stores its
        // new partner first, so a call coming back finds nothing left to change.
        if (componente == sat_)
            return;
        TNvSAT* anterior = sat_;
        sat_ = componente;
        if (anterior && anterior->Extrato() == this)
            anterior->SetExtrato(nullptr);
        if (componente && componente->Extrato() != this)
            componente->SetExtrato(this);
    }
    void ImprimirExtrato(const cfe::TCFe* ACFe) override
    {
        // With no coupon given, sat_ must be set; the tests print through a linked component,
        // which meets this.
        const cfe::TCFe& c = ACFe ? *ACFe : sat_->CFe();
        impressos << QStringLiteral("venda ") + c.infCFe.ID;
    }
    void ImprimirExtratoCancelamento(const cfe::TCFe* ACFe, const cfecanc::TCFeCanc* ACFeCanc) override
    {
        const cfe::TCFe& c = ACFe ? *ACFe : sat_->CFe();
        const cfecanc::TCFeCanc& k = ACFeCanc ? *ACFeCanc : sat_->CFeCanc();
        impressos << QStringLiteral("cancelamento %1 de %2").arg(k.infCFe.ID, c.infCFe.ID);
    }

    QStringList impressos;

private:
    TNvSAT* sat_ = nullptr;
};

// Returns the message of the ENvSATErro thrown by f, or an empty string when f ends normally. An
// exception of an unrelated type passes through and fails the test.
std::string ErroSAT(const std::function<void()>& f)
{
    try {
        f();
    } catch (const sat::ENvSATErro& e) {
        return e.mensagem().toStdString();
    }
    return {};
}

int BibliotecasCarregadas()
{
    int n = 0;
    // The callback runs once for each object loaded in the process. The comma expression counts it
    // and then returns 0, since any other value would stop the walk early.
    dl_iterate_phdr([](dl_phdr_info*, size_t, void* contador) { return ++*static_cast<int*>(contador), 0; }, &n);
    return n;
}

const QString chaveVenda = QStringLiteral("35150811111111111111591234567890001234567891");

} // namespace

TEST(NvSAT, NomeDLL)
{
    struct Caso {
        const char* valor;
        const char* guardado;
    };
    const Caso casos[] = {
        {"/opt/nvx/", "/opt/nvx/SAT.DLL"},
        {"  /opt/nvx/libsat.so  ", "/opt/nvx/libsat.so"},
        {"C:\\NV\\", "C:\\NV\\SAT.DLL"},
        {"/opt/nvx/SAT.dll", "/opt/nvx/SAT.dll"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.valor);
        TNvSAT s;
        s.SetNomeDLL(QString::fromLatin1(caso.valor));
        EXPECT_EQ(s.NomeDLL(), QString::fromLatin1(caso.guardado));
        // For "/opt/nvx/" the stored name is already "/opt/nvx/SAT.DLL", so the early return in
        // SetNomeDLL does not apply; the name is worked out again and must come out the same,
        // without a second "SAT.DLL".
        s.SetNomeDLL(QString::fromLatin1(caso.valor)); // the same value again changes nothing
        EXPECT_EQ(s.NomeDLL(), QString::fromLatin1(caso.guardado));
    }
}

TEST(NvSAT, ExtratoLigadoNosDoisSentidos)
{
    TNvSAT s;
    ExtratoTeste a, b;
    s.SetExtrato(&a);
    EXPECT_EQ(a.NvSAT(), &s);
    s.SetExtrato(&b); // the second receipt releases the first
    EXPECT_EQ(a.NvSAT(), nullptr);
    EXPECT_EQ(b.NvSAT(), &s);
    a.SetNvSAT(&s); // linked from the receipt's side
    EXPECT_EQ(s.Extrato(), &a);
    EXPECT_EQ(b.NvSAT(), nullptr);

    TNvSAT outro;
    // Here outro stores the receipt, a.SetNvSAT(&outro) switches the receipt's side, and a then
    // has s drop its link. The old component is thus released by the receipt and not by outro.
    outro.SetExtrato(&a); // a receipt serves one component
    EXPECT_EQ(s.Extrato(), nullptr);
    EXPECT_EQ(a.NvSAT(), &outro);

    {
        ExtratoTeste temporario;
        s.SetExtrato(&temporario);
    }
    EXPECT_EQ(s.Extrato(), nullptr) << "a freed receipt leaves no link";
    // With a key present, the missing receipt is the only thing that can stop the print.
    s.CFe().infCFe.ID = chaveVenda;
    EXPECT_EQ(ErroSAT([&] { s.ImprimirExtrato(); }), "Nenhum componente \"NvSATExtrato\" associado");

    auto componente = std::make_unique<TNvSAT>();
    componente->SetExtrato(&b);
    componente.reset();
    EXPECT_EQ(b.NvSAT(), nullptr) << "a freed component leaves no link";
}

// Every order of linking, unlinking and freeing two components and two
// receipts ends with every live side pointing at a live partner (checked
// under the address sanitizer too).
TEST(NvSAT, LigarDesligarELiberarEmQualquerOrdem)
{
    // next_permutation returns false after the last order, so the array must start sorted for the
    // loop to go through all 720 orders.
    std::array<int, 6> ordem{0, 1, 2, 3, 4, 5};
    do {
        // Each order gets fresh objects. Those still alive at the end of a pass are freed in
        // reverse order of declaration, receipts before components, which exercises the
        // destructors once more.
        auto s1 = std::make_unique<TNvSAT>();
        auto s2 = std::make_unique<TNvSAT>();
        auto e1 = std::make_unique<ExtratoTeste>();
        auto e2 = std::make_unique<ExtratoTeste>();
        for (int passo : ordem) {
            switch (passo) {
            // A step whose objects are already freed does nothing, so orders that free before
            // linking are valid too.
            case 0: if (s1 && e1) s1->SetExtrato(e1.get()); break;
            case 1: if (s2 && e1) e1->SetNvSAT(s2.get()); break;
            case 2: if (s1 && e2) e2->SetNvSAT(s1.get()); break;
            case 3: s1.reset(); break;
            case 4: e1.reset(); break;
            case 5: if (s2) s2->SetExtrato(nullptr); break;
            }
            // The check runs after each step, not just at the end of an order. Having no partner
            // is allowed; a link seen from one side only is not.
            for (TNvSAT* s : {s1.get(), s2.get()}) {
                if (s && s->Extrato()) {
                    ASSERT_EQ(s->Extrato()->NvSAT(), s);
                }
            }
            for (ExtratoTeste* e : {e1.get(), e2.get()}) {
                if (e && e->NvSAT()) {
                    ASSERT_EQ(e->NvSAT()->Extrato(), e);
                }
            }
        }
    } while (std::next_permutation(ordem.begin(), ordem.end()));
}

TEST(NvSAT, ConferenciasAntesDeImprimir)
{
    TNvSAT s;
    ExtratoTeste e;
    // Neither a receipt nor a document is present, and the message shows that the receipt is
    // checked first.
    EXPECT_EQ(ErroSAT([&] { s.ImprimirExtratoCancelamento(); }), "Nenhum componente \"NvSATExtrato\" associado");
    s.SetExtrato(&e);
    EXPECT_EQ(ErroSAT([&] { s.ImprimirExtrato(); }), "Nenhum CFe carregado na memória");

    s.CFe().SetXMLString(DadoCFe("venda007.xml"));
    s.ImprimirExtrato();
    // Only the sale loaded: no cancellation receipt of an empty document.
    EXPECT_EQ(ErroSAT([&] { s.ImprimirExtratoCancelamento(); }), "Nenhum CFeCanc carregado na memória");
    EXPECT_EQ(e.impressos, QStringList{QStringLiteral("venda ") + chaveVenda});

    s.CFeCanc().SetXMLString(DadoCFe("cancelamento008.xml"));
    s.ImprimirExtratoCancelamento();
    EXPECT_EQ(e.impressos.last(),
              QStringLiteral("cancelamento 35150811111111111111591234567890001250000029 de ") + chaveVenda);
}

TEST(NvSAT, CFe2CFeCanc)
{
    TNvSAT s;
    s.CFe().SetXMLString(DadoCFe("venda007.xml"));
    s.CFeCanc().Total.vCFe = Currency::fromUnits(1); // cleared first
    s.CFe2CFeCanc();
    const auto& k = s.CFeCanc();
    EXPECT_EQ(k.infCFe.versao, Currency::fromDouble(0.07));
    EXPECT_EQ(k.infCFe.chCanc, QStringLiteral("CFe") + chaveVenda);
    EXPECT_EQ(k.infCFe.dhEmi, s.CFe().ide.dhEmi);
    EXPECT_EQ(k.ide.CNPJ, QStringLiteral("16716114000172"));
    EXPECT_EQ(k.ide.signAC, s.CFe().ide.signAC);
    EXPECT_EQ(k.ide.numeroCaixa, 2);
    EXPECT_EQ(k.Dest.CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(k.Total.vCFe, Currency());
    // The cancellation has no key of its own yet, so ImprimirExtratoCancelamento would still
    // refuse it as not loaded.
    EXPECT_TRUE(k.infCFe.ID.isEmpty());
}

// The three sequences of the issuing service, with no shared library opened
// on the way: the device library is only named.
TEST(NvSAT, SequenciasDoServicoDeEmissao)
{
    PastaCFe pasta;
    const QString venda = pasta.Grava(QStringLiteral("AD1.xml"), DadoCFe("venda007.xml").toUtf8());
    const QString canc = pasta.Grava(QStringLiteral("ADC1.xml"), DadoCFe("cancelamento008.xml").toUtf8());
    TNvSAT s;
    ExtratoTeste e, pdf;
    // Counted once the component and both receipts exist, so a difference at the end can come only
    // from the sequences.
    const int antes = BibliotecasCarregadas();

    sat::ImprimirExtratoVendaSAT(s, e, QStringLiteral("/opt/nvx/"), venda);
    EXPECT_EQ(s.NomeDLL(), QStringLiteral("/opt/nvx/SAT.DLL"));
    EXPECT_EQ(e.impressos, QStringList{QStringLiteral("venda ") + chaveVenda});

    sat::ImprimirExtratoCancelamentoSAT(s, e, QStringLiteral("/opt/nvx/SAT.dll"), venda, canc);
    EXPECT_EQ(e.impressos.last(),
              QStringLiteral("cancelamento 35150811111111111111591234567890001250000029 de ") + chaveVenda);
    EXPECT_EQ(s.CFeCanc().NomeArquivo, canc);

    bool paraPDF = false;
    sat::ExportarExtratoVendaSATPDF(s, pdf, QStringLiteral("/opt/nvx/SAT.dll"), venda, [&] {
        EXPECT_EQ(s.CFe().infCFe.ID, chaveVenda) << "set to PDF once the coupon is read";
        paraPDF = true;
    });
    // Without this flag, a sequence that never called the function would pass unnoticed, because
    // the check inside it would not run.
    EXPECT_TRUE(paraPDF);
    EXPECT_EQ(s.Extrato(), &pdf);
    EXPECT_EQ(e.NvSAT(), nullptr);
    EXPECT_EQ(pdf.impressos.size(), 1);

    // A file that is no coupon stops the sequence before the receipt.
    const QString ruim = pasta.Grava(QStringLiteral("AD2.xml"), QByteArray("<CFe><infCFe"));
    EXPECT_THROW(sat::ImprimirExtratoVendaSAT(s, e, QString(), ruim), nfe::EConvertError);
    // Still the sale and the cancellation printed above; the failed reading added nothing.
    EXPECT_EQ(e.impressos.size(), 2);
    // The key of the coupon read before must not remain, or a later ImprimirExtrato would accept
    // the old sale as loaded.
    EXPECT_TRUE(s.CFe().infCFe.ID.isEmpty());

    EXPECT_EQ(BibliotecasCarregadas(), antes);
}
