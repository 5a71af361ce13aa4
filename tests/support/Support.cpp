// The support library holds headers mostly; this keeps it a real library for the linker.
namespace fenrik::test {
int SupportLinked() {
    return 1;
}
} // namespace fenrik::test
