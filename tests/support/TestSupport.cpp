// Anchor for the test-support library; the doubles live beside it.
namespace RavlinTestSupport {
int anchor() { return 0; }
}
